/*
 * Builds embedded squares and gives each one a callback that asks this controller for another ad
 * of the same placement.
 */
#include "framework/crosspromo/EmbeddedSquareController.h"

namespace Tessaril::CrossPromo {

std::shared_ptr<CrossPromoAd> EmbeddedSquareController::CreateAd(const AdData& data, const std::string& placement) {
    auto ad = std::make_shared<EmbeddedSquare>(std::string());
    Prepare(*ad, data, placement);
    ad->assetUrl = data.localContentAssetUrl;
    // Without a configuration of this type hasConfiguration stays false, and a click falls back to
    // ShowNextVideo.
    if (const auto* configuration = dynamic_cast<const EmbeddedSquareAdUnitConfiguration*>(Configuration())) {
        ad->behaviourOnClick = configuration->behaviourOnClick;
        ad->hasConfiguration = true;
    }
    std::weak_ptr<bool> alive = alive_;
    ad->nextCreation = [this, alive, placement]() -> std::shared_ptr<EmbeddedSquare> {
        auto a = alive.lock();
        if (!a || !*a) return nullptr;
        // A null ad or one of another type gives null, which EmbeddedSquare::Next answers by
        // hiding.
        return std::dynamic_pointer_cast<EmbeddedSquare>(GetAdForPlacement(placement));
    };
    return ad;
}

}  // namespace Tessaril::CrossPromo
