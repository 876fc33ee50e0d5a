#pragma once
// One HTTP transfer through libcurl, run to its end on the calling (worker) thread. Only http and https are
// allowed, also for redirects; TLS peers and host names are always verified. The transfer checks its cancel
// flag every few milliseconds, so cancelling and ending the context are prompt even while a peer is silent.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/web/WebRequest.h"
#include "platform/web/WebResponse.h"

namespace platform {

class CurlTransfer {
public:
    // Receives the body in pieces; returns false to fail the transfer (e.g. the disk refused a write).
    using BodySink = std::function<bool(const char* data, std::size_t size)>;
    // Bytes received so far and the expected total (0 when unknown).
    using ProgressSink = std::function<void(std::uint64_t received, std::uint64_t total)>;

    // Runs `request`. Without a sink the body is collected in the response. `writeError` is the error reported
    // when the sink refuses data (WriteFailed or NoSpace).
    static WebResponse Perform(const WebRequest& request, const std::atomic<bool>& cancel, BodySink body = {},
                               ProgressSink progress = {}, const std::atomic<WebError>* writeError = nullptr);
};

}  // namespace platform
