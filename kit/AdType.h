#pragma once
// The kinds of advertisement the kit shows; their names appear in analytics events.
#include <string_view>

namespace Halvane::HyperCasual {

enum class AdType { interstitial = 0, rewarded = 1, banner = 2 };

constexpr std::string_view AdTypeName(AdType type) {
    switch (type) {
        case AdType::interstitial:
            return "interstitial";
        case AdType::rewarded:
            return "rewarded";
        case AdType::banner:
            break;
    }
    return "banner";
}

}  // namespace Halvane::HyperCasual
