#pragma once
// How a transfer failed before or apart from an HTTP status: the reply's status says what the server answered,
// this says whether there was a usable reply at all.
#include <string_view>

namespace platform {

enum class WebError {
    None = 0,     // the transfer completed; see the status
    Timeout,      // the time-out passed first
    Cancelled,    // cancelled by the caller or by the end of the engine context
    BadRequest,   // unusable address, scheme other than http/https, unsafe header field
    Connection,   // no connection, name not resolved, connection lost
    Tls,          // the peer's certificate or the TLS handshake failed
    WriteFailed,  // the file could not be written
    NoSpace,      // the disk is full
    FileExists,   // the destination exists and overwriting was not allowed
    TooLarge,     // the reply ran past the request's byte cap; the transfer was aborted there
    Other,
};

std::string_view WebErrorName(WebError error);

}  // namespace platform
