#pragma once
// The tutorial's steps on the first map; their numbers are stored in the completion record.
#include <cstdint>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace dunmere {

enum class TutorialType : int32_t { None = 0, Sell = 1, Upgrade = 2, Souveiner = 3, Hire = 4, DigArea = 5 };

}  // namespace dunmere

template <>
struct platform::EnumNames<dunmere::TutorialType> {
    static constexpr std::pair<const char*, dunmere::TutorialType> list[] = {
        {"None", dunmere::TutorialType::None},       {"Sell", dunmere::TutorialType::Sell},
        {"Upgrade", dunmere::TutorialType::Upgrade}, {"Souveiner", dunmere::TutorialType::Souveiner},
        {"Hire", dunmere::TutorialType::Hire},       {"DigArea", dunmere::TutorialType::DigArea},
    };
    static constexpr const std::pair<const char*, dunmere::TutorialType>* names = list;
    static constexpr std::size_t count = 6;
};
