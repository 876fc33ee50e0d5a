#pragma once
// What came back: the HTTP status (0 without a reply), the final reply's header fields and body, and the transport
// error, if any.
#include <string>

#include "platform/web/HttpHeaders.h"
#include "platform/web/WebError.h"

namespace platform {

struct WebResponse {
    long status = 0;
    HttpHeaders headers;
    std::string body;
    std::string url;  // the address of the final reply (after redirects)
    WebError error = WebError::None;
    std::string errorMessage;

    bool HasReply() const { return error == WebError::None; }
    bool Succeeded() const { return error == WebError::None && status >= 200 && status < 300; }
};

}  // namespace platform
