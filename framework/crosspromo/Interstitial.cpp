/*
 * Hands the interstitial's id, host page and content to the web-view plug-in for display, and
 * treats the plug-in's report of closing as the ad's own Hide.
 */
#include "framework/crosspromo/Interstitial.h"

#include "framework/core/Log.h"
#include "platform/sdk/WebViewInterstitial.h"

namespace Tessaril::CrossPromo {

void Interstitial::Display() {
    const std::string content = DisplayContent();
    Log::Info("[CP] Show interstitial with id " + identifier + ".\nHost asset " + localHostAssetUrl +
              "\nContents:" + content);
    platform::WebViewInterstitial::ShowInterstitial(identifier, localHostAssetUrl, content);
}

void Interstitial::OnNativeHidden(const std::string&) { Hide(); }

}  // namespace Tessaril::CrossPromo
