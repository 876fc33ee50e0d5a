#pragma once
// Whether fitting a label's text may wrap it into more lines before shrinking it.
#include <cstddef>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace Tessaril::Localization {

enum class WrapMode { NotAllowed = 0, Allowed = 1 };

}  // namespace Tessaril::Localization

template <>
struct platform::EnumNames<Tessaril::Localization::WrapMode> {
    static constexpr std::pair<const char*, Tessaril::Localization::WrapMode> list[] = {
        {"NotAllowed", Tessaril::Localization::WrapMode::NotAllowed},
        {"Allowed", Tessaril::Localization::WrapMode::Allowed},
    };
    static constexpr const std::pair<const char*, Tessaril::Localization::WrapMode>* names = list;
    static constexpr std::size_t count = 2;
};
