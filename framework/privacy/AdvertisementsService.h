#pragma once
// The advertisements service of the host: it makes the platform's advertising-identifier status provider when it
// is created and hands its answers out.
#include <memory>

#include "framework/core/CoreService.h"
#include "framework/privacy/IAdvertisementsService.h"

namespace Tessaril::Advertisements {

class AdvertisementsService : public CoreService, public IAdvertisementsService {
public:
    AdvertisementsService();
    ~AdvertisementsService() override;

    void Initialize() override;
    void Deinitialize() override;

    platform::Task<AdvertisingIdentifierStatusPtr> GetAdvertisingIdentifierStatusAsync() override;

    bool HasProvider() const { return static_cast<bool>(advertisingIdentifierStatusProvider_); }

private:
    std::shared_ptr<AdvertisingIdentifierStatusProvider> advertisingIdentifierStatusProvider_;
};

}  // namespace Tessaril::Advertisements
