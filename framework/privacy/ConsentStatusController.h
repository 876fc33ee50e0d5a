#pragma once
// Reads and writes consent statuses: AdvertisingIdentifier through the platform's source, every other type through
// the configured store. Either may be missing (logged when the controller is made); a type without its source
// reads Unknown and cannot be set.
#include <memory>
#include <string_view>

#include "framework/privacy/IAdvertisingIdentifierStatusData.h"
#include "framework/privacy/IConsentStatusData.h"
#include "platform/core/Event.h"

namespace Tessaril::Privacy {

class ConsentStatusController {
public:
    // Creates the store named `consentStatusDataTypeName` and the platform's advertising-identifier source.
    explicit ConsentStatusController(std::string_view consentStatusDataTypeName);

    // Completes when the store and the advertising-identifier source are ready.
    platform::Task<> WaitForInitialization();
    ConsentStatus GetConsentStatus(ConsentType type);
    void SetConsentStatus(ConsentType type, ConsentStatus status);
    // Saves the store; false without one.
    platform::Task<bool> SaveConsentStatuses();

    // Raised for changes that come from the platform (the advertising-identifier setting).
    platform::Event<ConsentType, ConsentStatus> ConsentStatusChanged;

    bool HasConsentStatusData() const { return static_cast<bool>(consentStatusData_); }
    bool HasAdvertisingIdentifierStatusData() const { return static_cast<bool>(advertisingIdentifierStatusData_); }

private:
    std::shared_ptr<IConsentStatusData> consentStatusData_;
    std::shared_ptr<IAdvertisingIdentifierStatusData> advertisingIdentifierStatusData_;
    platform::Subscription advertisingIdentifierChanged_;
};

}  // namespace Tessaril::Privacy
