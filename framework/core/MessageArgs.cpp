/*
 * Builds the text only when asked. Without arguments fmt is bypassed, so braces, even unbalanced
 * ones, come out as written.
 */
#include "framework/core/MessageArgs.h"

#include <stdexcept>

namespace Tessaril::FilteredLogger {

std::string MessageArgs::GetMessage() const {
    if (!formatPresent) throw std::invalid_argument("format");
    if (argsCount == 0) return std::string(format);
    return fmt::vformat(fmt::string_view(format.data(), format.size()), parameters);
}

}  // namespace Tessaril::FilteredLogger
