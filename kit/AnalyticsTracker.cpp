/*
 * Turns ad callbacks into Firebase events, leaving banners out of displays, fills and failures
 * alike. Displays also raise a stored counter that triggers the milestone events. A failure goes
 * through a routine that first probes the network, and the tablet check works from the display
 * metrics.
 */
#include "kit/AnalyticsTracker.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/sdk/SandboxDevice.h"
#include "platform/sdk/SandboxFirebase.h"
#include "platform/storage/Prefs.h"

namespace Halvane::HyperCasual {

using platform::SandboxFirebase;

void AnalyticsTracker::TrackDisplay(AdType adType, const std::string& placement) {
    if (adType == AdType::banner) return;
    const std::string type(AdTypeName(adType));
    SandboxFirebase::LogEvent("ad", {{"ad_type", type}, {"ad_location", placement}});
    // A rewarded display is reported twice, as a general "ad" and as an "ad_video".
    if (adType == AdType::rewarded) SandboxFirebase::LogEvent("ad_video", {{"ad_location", placement}});

    // The count is stored, so it runs on across launches. Interstitial and rewarded displays share
    // it: the fifth of either kind sends "ads_5", the sixth sends no milestone.
    const int count = platform::Prefs::GetInt(DisplayedAdsCountKey, 0) + 1;
    platform::Prefs::SetInt(DisplayedAdsCountKey, count);
    if (std::find(trackedNumbers.begin(), trackedNumbers.end(), count) != trackedNumbers.end())
        SandboxFirebase::LogEvent("ads_" + std::to_string(count));
}

void AnalyticsTracker::TrackFill(AdType adType) {
    if (adType == AdType::banner) return;
    SandboxFirebase::LogEvent("ad_fill", {{"ad_type", std::string(AdTypeName(adType))}});
}

void AnalyticsTracker::TrackAdFail(AdType adType, const std::string& placement) {
    if (adType == AdType::banner) return;
    StartCoroutine(SendAdFailWhenOnline(adType, placement));
}

// The placement is taken by value because the routine outlives the call that started it, and a
// reference could dangle by then.
platform::Routine AnalyticsTracker::SendAdFailWhenOnline(AdType adType, std::string placement) {
    co_await platform::WaitForEndOfFrame{};
    // Shared with the probe's callback, so the callback still has a valid place to write if this
    // routine is stopped early.
    auto answer = std::make_shared<std::optional<platform::SandboxDevice::ProbeResult>>();
    platform::SandboxDevice::ProbeConnectivity(
        ConnectivityProbeUrl, [answer](const platform::SandboxDevice::ProbeResult& r) { *answer = r; });
    while (!answer->has_value()) co_await platform::NextFrame{};
    const auto& result = **answer;
    // An HTTP error counts as offline too, and the failure is then dropped, not kept for later.
    if (result.networkError || result.status >= 400) {
        platform::Debug::LogWarning("No internet connection");
        co_return;
    }
    SandboxFirebase::LogEvent("ad_fail", {{"ad_type", std::string(AdTypeName(adType))}, {"ad_location", placement}});
}

double AnalyticsTracker::DiagonalInches(int widthPixels, int heightPixels, float xdpi, float ydpi) {
    // In double: a 7.0-inch screen must not come out a hair short of the threshold.
    const double h = heightPixels / static_cast<double>(ydpi);
    // A 1200 x 1920 screen at 320 dpi is 3.75 by 6 inches, about 7.08 across, and so counts as a
    // tablet.
    const double w = widthPixels / static_cast<double>(xdpi);
    return std::sqrt(h * h + w * w);
}

bool AnalyticsTracker::IsTablet() const {
    auto metrics = platform::SandboxDevice::GetDisplayMetrics();
    // Unknown metrics count as no tablet, so TrackNoTablet reports such a device.
    if (!metrics) return false;
    return DiagonalInches(metrics->widthPixels, metrics->heightPixels, metrics->xdpi, metrics->ydpi) >=
           TabletDiagonalInches;
}

void AnalyticsTracker::TrackNoTablet() {
    // Asking the device once is enough: the event goes once per installation.
    if (platform::Prefs::GetInt(SandboxFirebase::LogOnceKey("no_tablet"), 0) != 0) return;
    if (!IsTablet()) SandboxFirebase::LogEventOnce("no_tablet");
}

}  // namespace Halvane::HyperCasual
