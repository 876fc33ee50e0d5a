#pragma once
// Whether the player granted a consent, denied it or was not asked yet. Stored as its number.
#include <string>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace Tessaril::Privacy {

enum class ConsentStatus : int { Unknown = 0, Granted = 1, Denied = 2 };

std::string ToString(ConsentStatus status);

}  // namespace Tessaril::Privacy

namespace platform {

template <>
struct EnumNames<Tessaril::Privacy::ConsentStatus> {
    static constexpr std::pair<const char*, Tessaril::Privacy::ConsentStatus> values[] = {
        {"Unknown", Tessaril::Privacy::ConsentStatus::Unknown},
        {"Granted", Tessaril::Privacy::ConsentStatus::Granted},
        {"Denied", Tessaril::Privacy::ConsentStatus::Denied}};
    static constexpr const std::pair<const char*, Tessaril::Privacy::ConsentStatus>* names = values;
    static constexpr std::size_t count = 3;
};

}  // namespace platform
