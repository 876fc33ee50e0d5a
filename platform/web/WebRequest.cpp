/*
 * Builds requests from the struct's defaults, changing only what the caller passes.
 */
#include "platform/web/WebRequest.h"

namespace platform {

WebRequest WebRequest::Get(std::string url, bool followRedirects) {
    WebRequest r;
    r.url = std::move(url);
    r.followRedirects = followRedirects;
    return r;
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    WebRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    // An empty contentType leaves the header unset instead of sending an empty one.
    if (!contentType.empty()) r.headers.Set("Content-Type", std::move(contentType));
    return r;
}

}  // namespace platform
