#pragma once
// What an upgrade content raises; its integer values are stored in content files.
#include <cstdint>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace dunmere {

enum class UpgradeContentType : int32_t { ArtifactIncome = 0, PlayerSpeed = 1, TNTExplosionRange = 2 };

}  // namespace dunmere

// Content files may name the values as well as number them.
template <>
struct platform::EnumNames<dunmere::UpgradeContentType> {
    static constexpr std::pair<const char*, dunmere::UpgradeContentType> list[] = {
        {"ArtifactIncome", dunmere::UpgradeContentType::ArtifactIncome},
        {"PlayerSpeed", dunmere::UpgradeContentType::PlayerSpeed},
        {"TNTExplosionRange", dunmere::UpgradeContentType::TNTExplosionRange},
    };
    static constexpr const std::pair<const char*, dunmere::UpgradeContentType>* names = list;
    static constexpr std::size_t count = 3;
};
