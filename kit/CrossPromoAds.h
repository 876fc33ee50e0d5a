#pragma once
// What the ad mechanisms ask of the cross-promotion service: a ready ad of one unit (none when the service is not
// running or has nothing), and the reading of a cross-promotion interval from the kit's parameters.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAd.h"

namespace Halvane::HyperCasual {

struct CrossPromoAds {
    using Source = std::function<std::shared_ptr<Tessaril::CrossPromo::IAd>(Tessaril::CrossPromo::AdUnit)>;

    static std::shared_ptr<Tessaril::CrossPromo::IAd> GetAd(Tessaril::CrossPromo::AdUnit unit);
    // Answers GetAd in place of the service for the current engine context (a test's scripted ads); null undoes.
    static void SetSource(Source source);

    // The interval under `key` (through QXSDK::GetParameter): nothing when the parameter is "" (keep the current
    // one), -1 when it does not read as an integer (cross-promotion off), else the value.
    static std::optional<int> ReadInterval(std::string_view key);
};

}  // namespace Halvane::HyperCasual
