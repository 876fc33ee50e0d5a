#pragma once
// Consent statuses kept in the framework's Data module. This program installs only the small local data service
// that localization needs, not the Data module, so creating this store always fails with the explanation below;
// the key-value-store variant is the one configured.
#include "framework/privacy/IConsentStatusData.h"

namespace Tessaril::Privacy {

class DataServiceConsentStatusData : public IConsentStatusData {
public:
    static constexpr const char* MissingDataModuleError =
        "DataServiceConsentStatusData requires Data module that is not installed. Either install Data module or "
        "change '$consentStatusDataTypeName' in '$ConsentConfigNode'.";

    // Throws std::runtime_error with MissingDataModuleError.
    DataServiceConsentStatusData();

    platform::Task<> WaitForInitialization() override;
    ConsentStatus GetConsentStatus(ConsentType type) override;
    void SetConsentStatus(ConsentType type, ConsentStatus status) override;
    platform::Task<bool> SaveConsentStatuses() override;
};

}  // namespace Tessaril::Privacy
