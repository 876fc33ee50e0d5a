#pragma once
// The rewarded unit's queues; keeps its live rewarded ads by identifier.
#include <map>
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/Rewarded.h"

namespace Tessaril::CrossPromo {

class RewardedController : public AdUnitControllerBase {
public:
    RewardedController() : AdUnitControllerBase(AdUnit::Rewarded) {}

    std::map<std::string, std::weak_ptr<Rewarded>> activeAds;  // live ads by identifier

    void Deinitialize() override {
        activeAds.clear();
        AdUnitControllerBase::Deinitialize();
    }
    // Forgets an ad (the native side reported it gone).
    void Forget(const std::string& identifier) { activeAds.erase(identifier); }

protected:
    std::shared_ptr<CrossPromoAd> CreateAd(const AdData& data, const std::string& placement) override {
        auto ad = std::make_shared<Rewarded>(NewAdIdentifier());
        Prepare(*ad, data, placement);
        return ad;
    }
    void Retain(const std::shared_ptr<CrossPromoAd>& ad) override {
        if (auto typed = std::dynamic_pointer_cast<Rewarded>(ad)) activeAds[typed->identifier] = typed;
    }
};

}  // namespace Tessaril::CrossPromo
