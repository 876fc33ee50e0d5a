/*
 * Maps class names to factories for remote-configuration handlers. One process-wide table, made on
 * first use and guarded by its own mutex, starts with the plug-ins handler; Register adds to it
 * and Create looks names up in it.
 */
#include "framework/core/RemoteConfigHandlerTypes.h"

#include <deque>
#include <mutex>

#include "framework/core/PluginsRemoteConfigHandler.h"

namespace Tessaril {

namespace {
struct HandlerTable {
    std::mutex mutex;
    std::deque<std::pair<std::string, RemoteConfigHandlerTypes::Factory>> types{
        {PluginsRemoteConfigHandler::TypeName, [] { return std::make_unique<PluginsRemoteConfigHandler>(); }}};
};
HandlerTable& Handlers() {
    // A function-local static is built on first call, so Register also works from static
    // initialisers in other source files.
    static HandlerTable table;
    return table;
}
}  // namespace

std::unique_ptr<IRemoteConfigHandler> RemoteConfigHandlerTypes::Create(std::string_view typeName) {
    HandlerTable& t = Handlers();
    Factory factory;
    {
        std::lock_guard lock(t.mutex);
        for (auto& [name, f] : t.types)
            if (name == typeName) factory = f;
    }
    // Runs on a copy after the lock is released, because the mutex is not recursive and a factory
    // may itself call Create or Register.
    return factory ? factory() : nullptr;
}

void RemoteConfigHandlerTypes::Register(std::string typeName, Factory factory) {
    HandlerTable& t = Handlers();
    std::lock_guard lock(t.mutex);
    // A known name has its factory replaced, so names stay unique.
    for (auto& [name, f] : t.types)
        if (name == typeName) {
            f = std::move(factory);
            return;
        }
    t.types.emplace_back(std::move(typeName), std::move(factory));
}

}  // namespace Tessaril
