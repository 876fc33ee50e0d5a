#pragma once
// The plug-in service's tracking interface, through which the host reports its own analytics events. No plug-in
// service is part of this program; the declaration lets one be installed by its type key.
#include <string_view>

#include <nlohmann/json.hpp>

namespace Tessaril {

class IPluginsService {
public:
    virtual ~IPluginsService() = default;
    virtual void TrackEvent(std::string_view name, const nlohmann::json& parameters) = 0;
};

}  // namespace Tessaril
