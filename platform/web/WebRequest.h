#pragma once
// What to send: method, address, header fields, body, whether redirects are followed and the time-out.
#include <cstdint>
#include <string>

#include "platform/web/HttpHeaders.h"

namespace platform {

struct WebRequest {
    std::string method = "GET";  // GET, POST, PUT, DELETE, HEAD
    std::string url;             // http or https only
    HttpHeaders headers;
    std::string body;             // sent for POST and PUT
    bool followRedirects = true;  // false: a 3xx reply is the result, with its Location header
    int maxRedirects = 10;        // when following, >= 0
    int timeoutMs = 30000;        // whole transfer, milliseconds, > 0
    // Reply body cap, bytes (0: none). The body is held in memory, so the default keeps a hostile server from
    // filling it; the transfer is aborted as soon as the cap is passed (WebError::TooLarge).
    std::uint64_t maxBytes = 32u << 20;

    static WebRequest Get(std::string url, bool followRedirects = true);
    static WebRequest Post(std::string url, std::string body, std::string contentType = "application/json");
};

}  // namespace platform
