/*
 * Maps ad unit values to names and checks that a number cast to the enumeration is one of its
 * values.
 */
#include "framework/crosspromo/AdUnit.h"

namespace Tessaril::CrossPromo {

std::string_view AdUnitName(AdUnit unit) {
    switch (unit) {
        case AdUnit::EmbeddedSquare:
            return "EmbeddedSquare";
        case AdUnit::Banner:
            return "Banner";
        case AdUnit::Interstitial:
            return "Interstitial";
        case AdUnit::Rewarded:
            return "Rewarded";
    }
    return "Unknown";
}

bool IsDefinedAdUnit(AdUnit unit) {
    auto v = static_cast<int32_t>(unit);
    // The bounds repeat the enumeration's range, so a new unit must extend them.
    return v >= 0 && v <= 3;
}

}  // namespace Tessaril::CrossPromo
