/*
 * Turns an ad's impression address into a task that completes once, with true on the first
 * successful response or false when the attempts end. The attempts form a chain of callbacks: a
 * failed response starts the next request and passes on the same completion source, which the
 * lambdas keep alive after ExecuteImpression has returned.
 */
#include "framework/crosspromo/DefaultImpressionTarget.h"

#include <memory>

#include "framework/core/Log.h"
#include "platform/web/WebClient.h"

namespace Tessaril::CrossPromo {

namespace {

void SendImpressionAttempt(std::string url, int attempt, int timeoutMs,
                           std::shared_ptr<platform::TaskCompletionSource<bool>> done) {
    platform::WebRequest request = platform::WebRequest::Get(url);
    request.timeoutMs = timeoutMs;
    platform::WebClient::Send(std::move(request), [url, attempt, timeoutMs, done](const platform::WebResponse& r) {
        if (r.Succeeded()) {
            done->SetResult(true);
            return;
        }
        if (r.error != platform::WebError::None && r.error != platform::WebError::Timeout)
            Log::WarningFormat("[cp] Unexpected exception when sending impression.\n{0}",
                               std::string(platform::WebErrorName(r.error)));
        Log::WarningFormat("[cp] Can't execute impression request on attempt {0} of 3.", attempt);
        // Failures at attempts 1 and 2 retry and a failure at 3 ends with false; a cancelled
        // request ends at once, whatever its number.
        if (attempt >= DefaultImpressionTarget::kAttempts || r.error == platform::WebError::Cancelled) {
            done->SetResult(false);
            return;
        }
        SendImpressionAttempt(url, attempt + 1, timeoutMs, done);
    });
}

}  // namespace

platform::Task<bool> DefaultImpressionTarget::ExecuteImpression(AdUnit, const DisplayedAdInfo& adInfo) {
    if (adInfo.impressionTrackingUrl.empty()) return platform::Task<bool>::FromResult(false);
    auto done = std::make_shared<platform::TaskCompletionSource<bool>>();
    // With the default 10000 ms per attempt, three timeouts delay the false result by about 30
    // seconds.
    SendImpressionAttempt(adInfo.impressionTrackingUrl, 1, requestTimeoutMs, done);
    return done->task();
}

}  // namespace Tessaril::CrossPromo
