#pragma once
// The work animation the player plays while it moves: none, cutting (axe) or digging.
#include <cstdint>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace dunmere {

enum class PlayerAnimState : int32_t { None = 0, Cut = 1, Dig = 2 };

}  // namespace dunmere

template <>
struct platform::EnumNames<dunmere::PlayerAnimState> {
    static constexpr std::pair<const char*, dunmere::PlayerAnimState> list[] = {
        {"None", dunmere::PlayerAnimState::None},
        {"Cut", dunmere::PlayerAnimState::Cut},
        {"Dig", dunmere::PlayerAnimState::Dig},
    };
    static constexpr const std::pair<const char*, dunmere::PlayerAnimState>* names = list;
    static constexpr std::size_t count = 3;
};
