#pragma once
// The platform's source of the AdvertisingIdentifier consent status: it follows a device setting rather than an
// answer of the player, and announces when that setting changed.
#include "framework/privacy/ConsentStatus.h"
#include "platform/core/Event.h"
#include "platform/core/Task.h"

namespace Tessaril::Privacy {

class IAdvertisingIdentifierStatusData {
public:
    virtual ~IAdvertisingIdentifierStatusData() = default;
    virtual platform::Event<ConsentStatus>& ConsentStatusChanged() = 0;
    // Completes when the device has answered.
    virtual platform::Task<> WaitForInitialization() = 0;
    virtual ConsentStatus GetConsentStatus() = 0;
    virtual void SetConsentStatus(ConsentStatus status) = 0;
};

}  // namespace Tessaril::Privacy
