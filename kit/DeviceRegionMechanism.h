#pragma once
// The device's country as an ISO 3166-1 alpha-2 code, from the alpha-3 code the device reports. Lives on the
// kit's child object "DeviceRegionMechanism".
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace Halvane::HyperCasual {

class DeviceRegionMechanism : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "DeviceRegionMechanism";
    static constexpr const char* FallbackRegion = "US";

    static std::string GetDeviceLocalization();
    // The alpha-2 code of an alpha-3 code (any case); "US" for one not in the table.
    static std::string ToAlpha2(std::string_view alpha3);
};

}  // namespace Halvane::HyperCasual
