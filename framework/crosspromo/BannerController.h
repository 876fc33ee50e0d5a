#pragma once
// The banner unit's queues; keeps its live banners by identifier (native events are routed by it). Its supported banner
// size picks the creative the source asks for.
#include <map>
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/Banner.h"

namespace Tessaril::CrossPromo {

class BannerController : public AdUnitControllerBase {
public:
    BannerController() : AdUnitControllerBase(AdUnit::Banner) {}

    struct BannerSize {
        int width = 320;
        int height = 50;
    };
    BannerSize supportedBannerSize;  // pixels; 320 x 50 unless set

    std::map<std::string, std::weak_ptr<Banner>> banners;  // live ads by identifier

    void Deinitialize() override {
        banners.clear();
        AdUnitControllerBase::Deinitialize();
    }
    // Forgets an ad (the native side reported it gone).
    void Forget(const std::string& identifier) { banners.erase(identifier); }

protected:
    std::shared_ptr<CrossPromoAd> CreateAd(const AdData& data, const std::string& placement) override {
        auto ad = std::make_shared<Banner>(NewAdIdentifier());
        Prepare(*ad, data, placement);
        return ad;
    }
    void Retain(const std::shared_ptr<CrossPromoAd>& ad) override {
        if (auto typed = std::dynamic_pointer_cast<Banner>(ad)) banners[typed->identifier] = typed;
    }
};

}  // namespace Tessaril::CrossPromo
