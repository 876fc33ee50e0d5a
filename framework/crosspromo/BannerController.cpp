/*
 * Turns the plug-in's string events into actions on the live banner with the given identifier.
 * Outcomes and clicks reach the banner itself, while an event that matches no branch goes to
 * Unrecognized.
 */
#include "framework/crosspromo/BannerController.h"

namespace Tessaril::CrossPromo {

void BannerController::OnAdEvent(const std::string& id, const std::string& event, const std::string& data) {
    // Only logged, because Banner::Hide has already raised Hidden itself and raising it here would
    // report one hide twice.
    if (event == "hidden") {
        Log::Info("[CP] Banner hidden.");
        return;
    }
    if (event == "override") {
        Log::Warning("[CP] You've shown another banner w/o properly destroying previous banner.");
        // The banner may already be gone; if it is not, the flag makes its next Show fail.
        if (std::shared_ptr<Banner> banner = FindAd(id)) banner->isDestroyed = true;
        return;
    }
    if (event == "unloaded") {
        Forget(id);
        return;
    }
    if (event == "shown" || event == "click") {
        std::shared_ptr<Banner> banner = FindAd(id);
        if (!banner) {
            Log::Warning(std::string("Received a '") + (event == "click" ? "clicked" : "executed") +
                         "' event for banner which is no longer available.");
            return;
        }
        if (event == "shown")
            banner->OnShown(data == "true");
        else
            banner->Click();
        return;
    }
    Unrecognized(id, event, data);
}

}  // namespace Tessaril::CrossPromo
