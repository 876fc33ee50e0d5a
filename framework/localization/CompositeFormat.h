#pragma once
// Composite formatting of phrases: "{0}", "{1}", ... take the values in order, "{{" and "}}" are literal braces.
// A malformed phrase, or one that names a value that is not there, throws fmt::format_error.
#include <span>
#include <string>
#include <string_view>

namespace Tessaril::Localization {

struct CompositeFormat {
    static std::string Format(std::string_view phrase, std::span<const std::string> values);
};

}  // namespace Tessaril::Localization
