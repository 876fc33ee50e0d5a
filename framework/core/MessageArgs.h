#pragma once
// A format and its arguments kept unformatted until an output accepts the message. The arguments are a view of
// values owned by the caller's frame, so building one costs no allocation; it must not outlive the log call.
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace Tessaril::FilteredLogger {

struct MessageArgs {
    static constexpr int16_t ArgumentList = 32767;

    std::string_view format;
    bool formatPresent = true;  // false when the caller passed a null format
    fmt::format_args parameters;
    int16_t argsCount = 0;  // 0: no arguments; 1 to 3: that many; ArgumentList: a list

    // The format unchanged without arguments, else composite formatting ("{0}", "{1}", doubled braces for
    // literal ones). Throws std::invalid_argument naming "format" for a null format and fmt::format_error for
    // a malformed one.
    std::string GetMessage() const;
};

}  // namespace Tessaril::FilteredLogger
