/*
 * Shows a rewarded ad through the web-view plug-in and ends it through HideWithResult, whether the
 * game or the native side closes it.
 */
#include "framework/crosspromo/Rewarded.h"

#include "framework/core/Log.h"
#include "framework/crosspromo/RewardedAdListener.h"
#include "platform/sdk/WebViewRewarded.h"

namespace Tessaril::CrossPromo {

void Rewarded::Display() {
    const std::string content = DisplayContent();
    Log::Info("[CP] Show rewarded with id " + identifier + ".\nHost asset " + localHostAssetUrl +
              "\nContents:" + content);
    platform::WebViewRewarded::ShowRewarded(identifier, localHostAssetUrl, content,
                                            std::make_shared<RewardedAdListener>());
}

void Rewarded::HideWithResult(bool grant) {
    // The state is set before the events are raised, so their handlers can read GrantReward.
    isDestroyed = true;
    GrantReward = grant;
    HiddenWithResult(grant);
    Hidden();
}

// Anything but these two spellings means no reward.
void Rewarded::OnNativeHidden(const std::string& data) { HideWithResult(data == "true" || data == "True"); }

}  // namespace Tessaril::CrossPromo
