#pragma once
// The advertisements service: the device's advertising identifier for the cross-promotion server client.
#include "framework/privacy/AdvertisingIdentifierStatusProvider.h"

namespace Tessaril::Advertisements {

class IAdvertisementsService {
public:
    virtual ~IAdvertisementsService() = default;
    // The status, or null when there is no way to read it on this platform (logged).
    virtual platform::Task<AdvertisingIdentifierStatusPtr> GetAdvertisingIdentifierStatusAsync() = 0;
};

}  // namespace Tessaril::Advertisements
