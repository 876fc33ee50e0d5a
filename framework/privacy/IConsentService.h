#pragma once
// The consent service as the kit and other services use it: the status of each consent type, asking the player
// through the configured views, and an event for every change.
#include "framework/privacy/ConsentStatus.h"
#include "framework/privacy/ConsentType.h"
#include "framework/privacy/ConsentViewResult.h"
#include "platform/core/Event.h"
#include "platform/core/Task.h"

namespace Tessaril::Privacy {

class IConsentService {
public:
    virtual ~IConsentService() = default;

    // (type, new status) for every change, from an answer of the player or from the platform.
    virtual platform::Event<ConsentType, ConsentStatus>& ConsentStatusChanged() = 0;
    // `consentType` must be one single type.
    virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
    // Sets each single type contained in `consentType`; raises nothing, saves nothing.
    virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
    virtual platform::Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) = 0;
    virtual platform::Task<ConsentViewResult> OpenConsentManagementAsync() = 0;
};

}  // namespace Tessaril::Privacy
