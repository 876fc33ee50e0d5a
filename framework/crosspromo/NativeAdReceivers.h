#pragma once
// Where the web-view plug-in's events land: the banner, interstitial and rewarded controllers register here as
// the receivers of their unit's events while the service runs (one set per engine context), and the receiver
// objects and the rewarded listener route through it. An event while no controller is registered is logged.
#include <functional>
#include <string>

#include "framework/crosspromo/AdUnit.h"

namespace Tessaril::CrossPromo {

class NativeAdReceivers {
public:
    using Handler = std::function<void(const std::string& id, const std::string& event, const std::string& data)>;

    static void Set(AdUnit unit, Handler handler);
    static void Clear(AdUnit unit);
    // Hands an event ("shown", "click", "hidden", "override", "unloaded") to the unit's controller.
    static void Route(AdUnit unit, const std::string& id, const std::string& event, const std::string& data);
    // The string event and its data for one of the plug-in's event numbers (empty event for unknown numbers).
    static std::pair<std::string, std::string> EventOf(int eventId, const std::string& data);
};

}  // namespace Tessaril::CrossPromo
