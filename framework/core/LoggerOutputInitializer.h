#pragma once
// Brings the logger's loaded configurations in: discovers the loaders, adds what each one loads, and follows
// their change announcements. Loaders are found in a registry of factories filled at start-up (the configurator's
// loader is always there) instead of by scanning the program's types.
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/ILoggerOutputConfigLoader.h"
#include "platform/core/Event.h"

namespace Tessaril::FilteredLogger {

class Logger;

class LoggerOutputInitializer {
public:
    using LoaderFactory = std::function<std::shared_ptr<ILoggerOutputConfigLoader>()>;

    LoggerOutputInitializer(Logger& logger, std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders);

    // Loads every loader's configuration into the logger and sets its AutogenerateCategories.
    void Initialize();

    const std::vector<std::shared_ptr<ILoggerOutputConfigLoader>>& loaders() const { return loaders_; }

    // One instance of every registered loader, in registration order.
    static std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> DiscoverLoaders();
    // Adds a loader type; process-wide, like the types themselves. Returns true (for static registration).
    static bool RegisterLoader(LoaderFactory factory);

private:
    bool AnyLoaderAutogenerates() const;

    Logger& logger_;
    std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders_;
    std::vector<platform::Subscription> subscriptions_;
};

}  // namespace Tessaril::FilteredLogger
