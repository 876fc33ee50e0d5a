#pragma once
// The in-app review prompt of the iOS build. This platform has none: a request is recorded in the analytics log
// (sink "kit_native") and logged, and nothing is shown.
namespace Halvane::HyperCasual {

class IOSReviewController {
public:
    static constexpr const char* kSink = "kit_native";

    static void RequestReview();
    // Requests made in this run (the tester overlay shows it).
    static int requestCount();
};

}  // namespace Halvane::HyperCasual
