#pragma once
// Asynchronous HTTP requests. Each request runs on a worker thread; its response is handed to the callback (or
// completes the task) on the main thread, at the start of a later frame, never inside the call.
//
//   platform::WebClient::Send(platform::WebRequest::Get(url), [](const platform::WebResponse& r) { ... });
//   platform::WebResponse r = co_await platform::WebClient::SendAsync(platform::WebRequest::Post(url, json));
#include <functional>
#include <memory>

#include "platform/core/Task.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebResponse.h"
#include "platform/web/WebTransfer.h"

namespace platform {

class WebClient {
public:
    using Callback = std::function<void(const WebResponse&)>;

    // Starts the request; the returned handle cancels it (the callback then sees WebError::Cancelled).
    static std::shared_ptr<WebTransfer> Send(WebRequest request, Callback onCompleted);
    static Task<WebResponse> SendAsync(WebRequest request);
};

}  // namespace platform
