#pragma once
// The player's lifetime ad revenue, kept across launches, and the analytics marks for the revenue thresholds it
// passes (each sent once per installation).
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace Halvane::HyperCasual {

class AdImpressionTracker : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "AdImpressionTracker";
    static constexpr const char* LifetimeRevenueKey = "QX_LIFETIME_REVENUE";
    static constexpr const char* ThresholdEventPrefix = "ad_revenue_over_";

    double lifetimeRevenue = 0;  // US dollars
    std::vector<double> revenueFloors = {0.1, 0.2, 0.3, 0.4, 0.5, 1.0, 2.0};
    int actualFloor = 0;  // index of the next threshold

    // Reads the stored total; a stored text that is not a number counts as 0.
    void Load();
    void Increase(double revenue);

    // "ad_revenue_over_0_1" for 0.1, "ad_revenue_over_1" for 1.0.
    static std::string ThresholdEventName(double floor);
};

}  // namespace Halvane::HyperCasual
