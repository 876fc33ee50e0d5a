#pragma once
// The tool the player carries: none, the digging tool (inside a dig site) or the axe (at a tree patch).
#include <cstdint>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace dunmere {

enum class PlayerToolType : int32_t { None = 0, PickaxeTool = 1, AxeTool = 2 };

}  // namespace dunmere

template <>
struct platform::EnumNames<dunmere::PlayerToolType> {
    static constexpr std::pair<const char*, dunmere::PlayerToolType> list[] = {
        {"None", dunmere::PlayerToolType::None},
        {"PickaxeTool", dunmere::PlayerToolType::PickaxeTool},
        {"AxeTool", dunmere::PlayerToolType::AxeTool},
    };
    static constexpr const std::pair<const char*, dunmere::PlayerToolType>* names = list;
    static constexpr std::size_t count = 3;
};
