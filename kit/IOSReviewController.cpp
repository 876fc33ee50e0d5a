/*
 * Stands in for the iOS review prompt by counting, recording and logging each request.
 */
#include "kit/IOSReviewController.h"

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"

namespace Halvane::HyperCasual {

namespace {

// Kept in the engine context, so the count belongs to that context and starts at zero in a new
// one.
struct ReviewRequests {
    int count = 0;
};

}  // namespace

void IOSReviewController::RequestReview() {
    // Counted before recording and logging, so requestCount already includes the current request
    // while those calls run.
    ++platform::EngineContext::Current().Get<ReviewRequests>().count;
    platform::EngineContext::Current().Get<platform::AnalyticsRecorder>().Record(kSink, "RequestReview");
    platform::Debug::Log("IOSReviewController: the review prompt belongs to the iOS build; nothing is shown here");
}

int IOSReviewController::requestCount() { return platform::EngineContext::Current().Get<ReviewRequests>().count; }

}  // namespace Halvane::HyperCasual
