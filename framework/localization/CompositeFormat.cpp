/*
 * Formats a phrase with a run-time list of strings through fmt's dynamic argument store.
 */
#include "framework/localization/CompositeFormat.h"

#include <functional>

#include <fmt/args.h>
#include <fmt/format.h>

namespace Tessaril::Localization {

std::string CompositeFormat::Format(std::string_view phrase, std::span<const std::string> values) {
    fmt::dynamic_format_arg_store<fmt::format_context> args;
    args.reserve(values.size(), 0);
    // References avoid copying the strings; values outlives the vformat call.
    for (const std::string& v : values) args.push_back(std::cref(v));
    return fmt::vformat(phrase, args);
}

}  // namespace Tessaril::Localization
