/*
 * Defines the town buildings as fixed 32-bit values, with a table that pairs each value with its
 * text name.
 */
#pragma once
// The town's buildings, by the screen each opens.
#include <cstdint>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace dunmere {

enum class TownType : int32_t { Upgrade = 0, Souveiner = 1, Store = 2, Hire = 3 };

}  // namespace dunmere

template <>
struct platform::EnumNames<dunmere::TownType> {
    static constexpr std::pair<const char*, dunmere::TownType> list[] = {
        {"Upgrade", dunmere::TownType::Upgrade},
        {"Souveiner", dunmere::TownType::Souveiner},
        {"Store", dunmere::TownType::Store},
        {"Hire", dunmere::TownType::Hire},
    };
    static constexpr const std::pair<const char*, dunmere::TownType>* names = list;
    // Must match the rows of the list, so a new building needs a row there and a higher count.
    static constexpr std::size_t count = 4;
};
