#pragma once
// The four kinds of cross-promotion ad, and what an embedded square does when it is clicked.
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace Tessaril::CrossPromo {

enum class AdUnit : int32_t { EmbeddedSquare = 0, Banner = 1, Interstitial = 2, Rewarded = 3 };

enum class EmbeddedSquareBehaviourOnClick : int32_t { DoNothing = 0, ShowNextVideo = 1, Hide = 2 };

// "EmbeddedSquare", "Banner", ...; "Unknown" for a value outside the enumeration.
std::string_view AdUnitName(AdUnit unit);
bool IsDefinedAdUnit(AdUnit unit);

}  // namespace Tessaril::CrossPromo

namespace platform {

template <>
struct EnumNames<Tessaril::CrossPromo::EmbeddedSquareBehaviourOnClick> {
    using E = Tessaril::CrossPromo::EmbeddedSquareBehaviourOnClick;
    static constexpr std::pair<const char*, E> values[] = {
        {"DoNothing", E::DoNothing}, {"ShowNextVideo", E::ShowNextVideo}, {"Hide", E::Hide}};
    static constexpr const std::pair<const char*, E>* names = values;
    static constexpr std::size_t count = 3;
};

}  // namespace platform
