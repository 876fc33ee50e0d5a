#include "framework/crosspromo/DefaultClickTarget.h"

#include "framework/core/Log.h"
#include "framework/crosspromo/CrossPromoUrls.h"
#include "platform/app/Application.h"

namespace Tessaril::CrossPromo {

platform::Task<bool> DefaultClickTarget::ExecuteClick(AdUnit, const DisplayedAdInfo& adInfo) {
    if (adInfo.clickTrackingUrl.empty()) return platform::Task<bool>::FromResult(false);
    // Addresses come from the ad server: nothing but web addresses is opened on its word.
    if (!CrossPromoUrls::IsWebUrl(adInfo.clickTrackingUrl)) {
        Log::WarningFormat("[cp] Refusing to open click address with unsupported scheme: {0}",
                           CrossPromoUrls::ForLog(adInfo.clickTrackingUrl));
        return platform::Task<bool>::FromResult(false);
    }
    return platform::Task<bool>::FromResult(platform::Application::OpenURL(adInfo.clickTrackingUrl));
}

}  // namespace Tessaril::CrossPromo
