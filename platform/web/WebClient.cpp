/*
 * Send resolves the address on the calling thread, performs the request on a WebState worker and
 * posts the response back to the main thread; SendAsync wraps the same path in a task.
 */
#include "platform/web/WebClient.h"

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/web/CurlTransfer.h"
#include "platform/web/WebState.h"

namespace platform {

std::shared_ptr<WebTransfer> WebClient::Send(WebRequest request, Callback onCompleted) {
    auto transfer = std::make_shared<WebTransfer>();
    EngineContext& context = EngineContext::Current();
    EngineContext* ctx = &context;
    request.url = context.Get<WebState>().Resolve(request.url);
    context.Get<WebState>().Run(
        transfer, [ctx, transfer, request = std::move(request), onCompleted = std::move(onCompleted)]() mutable {
            auto response = std::make_shared<WebResponse>(CurlTransfer::Perform(request, transfer->cancelFlag()));
            // The context outlives this worker (its web state joins it), so posting is always safe.
            ctx->PostToMainThread([transfer, response, onCompleted = std::move(onCompleted)] {
                // Marked first, so the callback already sees IsDone() true on its own transfer.
                transfer->MarkDone();
                if (onCompleted) onCompleted(*response);
            });
        });
    return transfer;
}

Task<WebResponse> WebClient::SendAsync(WebRequest request) {
    TaskCompletionSource<WebResponse> source;
    // Failures also come through SetResult as ordinary responses, so awaiting code has to check
    // the error field.
    Send(std::move(request), [source](const WebResponse& r) mutable { source.SetResult(r); });
    return source.task();
}

}  // namespace platform
