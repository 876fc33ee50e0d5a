#pragma once
// The embedded-square unit's queues: entries have no host page, only the video must be local; squares are not kept.
#include <map>
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/EmbeddedSquare.h"

namespace Tessaril::CrossPromo {

class EmbeddedSquareController : public AdUnitControllerBase {
public:
    EmbeddedSquareController() : AdUnitControllerBase(AdUnit::EmbeddedSquare) {}

protected:
    bool RequiresHostAsset() const override { return false; }
    std::shared_ptr<CrossPromoAd> CreateAd(const AdData& data, const std::string& placement) override {
        auto ad = std::make_shared<EmbeddedSquare>(std::string());
        Prepare(*ad, data, placement);
        ad->assetUrl = data.localContentAssetUrl;
        return ad;
    }
};

}  // namespace Tessaril::CrossPromo
