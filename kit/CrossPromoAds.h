#pragma once
// What the ad mechanisms ask of the cross-promotion service: a ready ad of one unit (none when the service is not
// running or has nothing), and the reading of a cross-promotion interval from the kit's parameters.
#include <memory>
#include <optional>
#include <string_view>

#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAd.h"

namespace Halvane::HyperCasual {

struct CrossPromoAds {
    static std::shared_ptr<Tessaril::CrossPromo::IAd> GetAd(Tessaril::CrossPromo::AdUnit unit);

    // The interval under `key` (through QXSDK::GetParameter): nothing when the parameter is "" (keep the current
    // one), -1 when it does not read as an integer (cross-promotion off), else the value.
    static std::optional<int> ReadInterval(std::string_view key);
};

}  // namespace Halvane::HyperCasual
