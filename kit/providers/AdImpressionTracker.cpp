/*
 * Adds up impression revenue and marks each threshold the sum passes. Load restores the total as
 * text from Prefs and has to run before the first Increase, or counting starts from 0 and the
 * stored total is overwritten. Increase then updates the total, tells the conversion reporter,
 * logs the thresholds and saves. Numbers are written and read without the locale, so a device's
 * language can't change the format.
 */
#include "kit/providers/AdImpressionTracker.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "kit/ConversionValueReporter.h"
#include "platform/core/Debug.h"
#include "platform/sdk/SandboxFirebase.h"
#include "platform/storage/Prefs.h"

namespace Halvane::HyperCasual {

namespace {

std::string InvariantText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::optional<double> ParseInvariant(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars takes no leading plus sign, so "+1.5" parses only once it is removed.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1,5" stops at the comma and is rejected instead of counting
    // as 1.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string AdImpressionTracker::ThresholdEventName(double floor) {
    std::string text = InvariantText(floor);
    std::replace(text.begin(), text.end(), '.', '_');
    return ThresholdEventPrefix + text;
}

void AdImpressionTracker::Load() {
    lifetimeRevenue = 0;
    if (!platform::Prefs::HasKey(LifetimeRevenueKey)) return;
    const std::string stored = platform::Prefs::GetString(LifetimeRevenueKey);
    if (std::optional<double> value = ParseInvariant(stored)) {
        lifetimeRevenue = *value;
    } else {
        platform::Debug::LogWarning("AdImpressionTracker: stored lifetime revenue '" + stored +
                                    "' is not a number; counting from 0");
    }
}

void AdImpressionTracker::Increase(double revenue) {
    // A negative or non-finite report would shrink or poison a total that only grows.
    if (!std::isfinite(revenue) || revenue < 0) {
        platform::Debug::LogWarning("AdImpressionTracker: ignored impression revenue " + InvariantText(revenue));
        return;
    }
    lifetimeRevenue += revenue;
    if (ConversionValueReporter* reporter = ConversionValueReporter::Instance())
        reporter->OnLifetimeRevenueUpdated(lifetimeRevenue);
    const int floors = static_cast<int>(revenueFloors.size());
    // One report can pass several floors: a total going from 0 to 0.25 logs 0.1 and 0.2 and leaves
    // actualFloor at 2. Reaching a floor exactly does not count. Load does not restore
    // actualFloor, so after a relaunch the loop walks the passed floors again and relies on
    // LogEventOnce to drop the repeats.
    while (actualFloor < floors && lifetimeRevenue > revenueFloors[actualFloor]) {
        const double floor = revenueFloors[actualFloor];
        ++actualFloor;
        platform::SandboxFirebase::LogEventOnce(ThresholdEventName(floor));
    }
    platform::Prefs::SetString(LifetimeRevenueKey, InvariantText(lifetimeRevenue));
}

}  // namespace Halvane::HyperCasual
