#pragma once
// Remote-configuration handler classes by full type name ("Tessaril.PluginsRemoteConfigHandler").
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/IRemoteConfigHandler.h"

namespace Tessaril {

class RemoteConfigHandlerTypes {
public:
    using Factory = std::function<std::unique_ptr<IRemoteConfigHandler>()>;
    // A new handler of that class, or null when the program has none by that name.
    static std::unique_ptr<IRemoteConfigHandler> Create(std::string_view typeName);
    static void Register(std::string typeName, Factory factory);
};

}  // namespace Tessaril
