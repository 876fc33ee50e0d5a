#pragma once
// Consent statuses in the engine's key-value store, one int per single type under "consent_status_<Type>". Ready
// at once; saving succeeds at once, since every write of the store is already persistent.
#include "framework/privacy/IConsentStatusData.h"

namespace Tessaril::Privacy {

class KeyValueStoreConsentStatusData : public IConsentStatusData {
public:
    platform::Task<> WaitForInitialization() override;
    ConsentStatus GetConsentStatus(ConsentType type) override;
    void SetConsentStatus(ConsentType type, ConsentStatus status) override;
    platform::Task<bool> SaveConsentStatuses() override;
};

}  // namespace Tessaril::Privacy
