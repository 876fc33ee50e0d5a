#pragma once
// The kinds of consent, as flags: a request may name several at once. The single types are the five non-zero
// values other than All.
#include <array>
#include <string>

#include "platform/core/FieldCodec.h"

namespace Tessaril::Privacy {

enum class ConsentType : int {
    None = 0,
    PrivacyPolicy = 1,
    Analytics = 2,
    Profiling = 4,
    AdvertisingIdentifier = 8,
    Over16YearsOld = 16,
    All = 31,
};

constexpr ConsentType operator|(ConsentType a, ConsentType b) {
    return static_cast<ConsentType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr ConsentType operator&(ConsentType a, ConsentType b) {
    return static_cast<ConsentType>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr ConsentType operator~(ConsentType a) { return static_cast<ConsentType>(~static_cast<int>(a)); }
constexpr ConsentType& operator|=(ConsentType& a, ConsentType b) { return a = a | b; }

// Whether `value` contains every type of `flags` (true for None).
constexpr bool HasFlag(ConsentType value, ConsentType flags) { return (value & flags) == flags; }
// Whether the two share a type.
constexpr bool Overlaps(ConsentType a, ConsentType b) { return (a & b) != ConsentType::None; }

// The single types in declaration order.
inline constexpr std::array<ConsentType, 5> kSingleConsentTypes = {
    ConsentType::PrivacyPolicy, ConsentType::Analytics, ConsentType::Profiling, ConsentType::AdvertisingIdentifier,
    ConsentType::Over16YearsOld};

constexpr bool IsSingleConsentType(ConsentType type) {
    for (ConsentType single : kSingleConsentTypes)
        if (single == type) return true;
    return false;
}

// The name of a value as flags are written: "None", "All", "Analytics", "PrivacyPolicy, Analytics" (ascending);
// bits without a name make it the number.
std::string ToString(ConsentType type);
// The inverse: a number, or names joined by commas; false for anything else.
bool TryParseConsentType(std::string_view text, ConsentType& out);

}  // namespace Tessaril::Privacy

namespace platform {

// Configuration documents may give the flags as a number or as names ("PrivacyPolicy, Analytics").
template <>
struct FieldCodec<Tessaril::Privacy::ConsentType> {
    static void Read(Tessaril::Privacy::ConsentType& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const Tessaril::Privacy::ConsentType& v, FieldWriter&) { return static_cast<int>(v); }
};

}  // namespace platform
