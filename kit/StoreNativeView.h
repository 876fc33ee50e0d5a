#pragma once
// The store sheet of the iOS build, which shows another app's page over the game. This platform has none: a
// request is recorded in the analytics log (sink "kit_native") with the app it named and logged, and nothing opens.
#include <string>
#include <string_view>

namespace Halvane::HyperCasual {

class StoreNativeView {
public:
    static constexpr const char* kSink = "kit_native";

    static void ShowAppInStore(std::string_view appId);
    // The app named by the latest request of this run, "" for none (the tester overlay shows it).
    static const std::string& lastAppId();
};

}  // namespace Halvane::HyperCasual
