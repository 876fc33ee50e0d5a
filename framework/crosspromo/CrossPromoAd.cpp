/*
 * Carries an ad from Show through the reported outcome to its impression and click. isDestroyed
 * stops a Show before Display is reached, and impressionTracked limits the impression chain to one
 * run per object.
 */
#include "framework/crosspromo/CrossPromoAd.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "framework/core/Exceptions.h"
#include "framework/core/Log.h"

namespace Tessaril::CrossPromo {

bool CrossPromoAd::RefuseIfDestroyed() const {
    if (!isDestroyed) return false;
    Exceptions::Throw(std::logic_error(kDisposedMessage));
    // Reached when the error policy does not throw; true then tells the caller to stop.
    return true;
}

void CrossPromoAd::Show() {
    if (RefuseIfDestroyed()) return;
    Display();
}

std::string CrossPromoAd::DisplayContent() const {
    return nlohmann::json{{"$asset_path_0$", localContentAssetUrl}}.dump();
}

void CrossPromoAd::OnShown(bool success) {
    if (!success) {
        ShowFailed();
        return;
    }
    RecordImpression();
    Shown();
}

void CrossPromoAd::Impress() { RecordImpression(); }

void CrossPromoAd::RecordImpression() {
    if (impressionTracked) return;
    // Set before the chain runs, so a repeated report finds it set; a chain that fails is not run
    // again.
    impressionTracked = true;
    if (executeImpression) executeImpression(unit_, currentlyDisplayedAdInfo);
}

void CrossPromoAd::Click() {
    if (!executeClick) {
        Clicked();
        return;
    }
    try {
        platform::Task<bool> task = executeClick(unit_, currentlyDisplayedAdInfo);
        // The ad may be dropped by its caller before the chain ends; the event then has no listener anyway.
        std::weak_ptr<bool> alive = alive_;
        // Clicked follows the chain's end whether the result is true or false.
        task.Then([this, alive](const bool&) {
            if (alive.lock()) Clicked();
        });
    } catch (const std::exception& e) {
        Log::ErrorFormat("[CP] Exception during click.\n{0}", e.what());
    }
}

void CrossPromoAd::Hide() {
    // A banner can be shown again after hiding; an ad of another unit is used up by it.
    if (unit_ != AdUnit::Banner) isDestroyed = true;
    Hidden();
}

void CrossPromoAd::Destroy() { isDestroyed = true; }

}  // namespace Tessaril::CrossPromo
