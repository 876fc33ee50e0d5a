/*
 * Maps each error code to a fixed name; the views point at string literals, so they stay valid for
 * the whole run.
 */
#include "platform/web/WebError.h"

namespace platform {

std::string_view WebErrorName(WebError error) {
    switch (error) {
        case WebError::None:
            return "None";
        case WebError::Timeout:
            return "Timeout";
        case WebError::Cancelled:
            return "Cancelled";
        case WebError::BadRequest:
            return "BadRequest";
        case WebError::Connection:
            return "Connection";
        case WebError::Tls:
            return "Tls";
        case WebError::WriteFailed:
            return "WriteFailed";
        case WebError::NoSpace:
            return "NoSpace";
        case WebError::FileExists:
            return "FileExists";
        case WebError::TooLarge:
            return "TooLarge";
        case WebError::Other:
            return "Other";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; a new
    // enumerator needs its own case above.
    return "Other";
}

}  // namespace platform
