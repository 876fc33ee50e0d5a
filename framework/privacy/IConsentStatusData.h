#pragma once
// Where consent statuses are kept between launches (every type but AdvertisingIdentifier, which the platform
// answers). The store named by "consent/consentStatusDataTypeName" is created by its type name.
#include "framework/privacy/ConsentStatus.h"
#include "framework/privacy/ConsentType.h"
#include "platform/core/Task.h"

namespace Tessaril::Privacy {

class IConsentStatusData {
public:
    virtual ~IConsentStatusData() = default;
    // Completes when the stored statuses can be read.
    virtual platform::Task<> WaitForInitialization() = 0;
    // `type` is one single type; a type never stored reads Unknown.
    virtual ConsentStatus GetConsentStatus(ConsentType type) = 0;
    virtual void SetConsentStatus(ConsentType type, ConsentStatus status) = 0;
    // Makes the statuses set so far persistent; answers whether that worked.
    virtual platform::Task<bool> SaveConsentStatuses() = 0;
};

}  // namespace Tessaril::Privacy
