/*
 * Hands the banner's content to the web-view plug-in and leaves the object usable after Hide,
 * which raises Hidden at once; Destroy sets isDestroyed, so a later Show is refused.
 */
#include "framework/crosspromo/Banner.h"

#include "framework/core/Log.h"
#include "platform/sdk/WebViewBanner.h"

namespace Tessaril::CrossPromo {

void Banner::Display() {
    const std::string content = DisplayContent();
    Log::Info("[CP] Show banner with id " + identifier + ".\nHost asset " + localHostAssetUrl +
              "\nContents:" + content);
    platform::WebViewBanner::ShowBanner(identifier, localHostAssetUrl, content);
}

void Banner::Hide() {
    Log::Info("[CP] Hide banner");
    platform::WebViewBanner::HideBanner();
    Hidden();
}

void Banner::Destroy() {
    isDestroyed = true;
    platform::WebViewBanner::UnloadBanner();
}

}  // namespace Tessaril::CrossPromo
