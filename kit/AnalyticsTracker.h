#pragma once
// Reports the kit's ad activity and a few device facts to analytics: displays (with a lifetime display count and
// milestone events), fills, failures (only when the network is reachable) and, once per installation, that the
// device is not a tablet. Lives on the kit's child object "AnalyticsTracker".
#include <array>
#include <string>

#include "kit/AdType.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Halvane::HyperCasual {

class AnalyticsTracker : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "AnalyticsTracker";
    static constexpr const char* DisplayedAdsCountKey = "qx_displayed_ads_count";
    // Any reliable public page: only whether it answers matters.
    static constexpr const char* ConnectivityProbeUrl = "https://www.google.com/generate_204";
    static constexpr double TabletDiagonalInches = 7.0;

    static constexpr std::array<int, 7> trackedNumbers = {5, 10, 25, 50, 75, 100, 200};

    void TrackDisplay(AdType adType, const std::string& placement);
    void TrackFill(AdType adType);
    void TrackAdFail(AdType adType, const std::string& placement);
    void TrackNoTablet();
    bool IsTablet() const;
    bool IsLimitedAdTracking() const { return false; }

    // The screen diagonal in inches from the display metrics.
    static double DiagonalInches(int widthPixels, int heightPixels, float xdpi, float ydpi);

private:
    platform::Routine SendAdFailWhenOnline(AdType adType, std::string placement);
};

}  // namespace Halvane::HyperCasual
