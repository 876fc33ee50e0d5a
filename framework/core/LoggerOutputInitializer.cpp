/*
 * Runs in two stages: DiscoverLoaders turns the registered factories into loaders, and Initialize
 * connects the loaders given to the constructor with the logger. From then on their announcements
 * reach the logger through the stored subscriptions. The handlers capture a plain this, so the
 * object and the logger must exist for as long as they can fire.
 */
#include "framework/core/LoggerOutputInitializer.h"

#include <mutex>

#include "framework/core/Logger.h"
#include "framework/core/LoggerConfiguratorOutputLoader.h"

namespace Tessaril::FilteredLogger {

namespace {
struct LoaderTable {
    std::mutex mutex;
    std::vector<LoggerOutputInitializer::LoaderFactory> factories{
        [] { return std::make_shared<FilteredLoggerConfigurator::LoggerConfiguratorOutputLoader>(); }};
};
LoaderTable& Loaders() {
    static LoaderTable table;
    return table;
}
}  // namespace

LoggerOutputInitializer::LoggerOutputInitializer(Logger& logger,
                                                 std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders)
    : logger_(logger), loaders_(std::move(loaders)) {}

std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> LoggerOutputInitializer::DiscoverLoaders() {
    // The factories are copied and run after the lock is released, so a factory that registers
    // another loader does not block on the mutex.
    std::vector<LoaderFactory> factories;
    {
        LoaderTable& t = Loaders();
        std::lock_guard lock(t.mutex);
        factories = t.factories;
    }
    std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders;
    for (auto& make : factories)
        if (auto loader = make()) loaders.push_back(std::move(loader));
    return loaders;
}

bool LoggerOutputInitializer::RegisterLoader(LoaderFactory factory) {
    LoaderTable& t = Loaders();
    std::lock_guard lock(t.mutex);
    t.factories.push_back(std::move(factory));
    return true;
}

void LoggerOutputInitializer::Initialize() {
    // Without loaders categories are generated automatically; loaders that all return null give
    // false instead.
    if (loaders_.empty()) {
        logger_.SetAutogenerateCategories(true);
        return;
    }
    bool autogenerate = false;
    for (auto& loader : loaders_) {
        // Subscribed before Load, so a change the loader announces while it loads is not missed.
        subscriptions_.push_back(loader->LoggerOutputConfigChangedFrom.Add(
            [this](std::shared_ptr<ILoggerOutputConfig> newConfig, std::shared_ptr<ILoggerOutputConfig> oldConfig) {
                // The old config goes first, so a node announced as its own replacement is removed
                // and then added again.
                if (oldConfig) logger_.RemoveConfig(oldConfig);
                if (newConfig) logger_.AddConfig(newConfig);
                logger_.SetAutogenerateCategories(AnyLoaderAutogenerates());
            }));
        if (std::shared_ptr<ILoggerOutputConfig> config = loader->Load()) {
            logger_.AddConfig(config);
            autogenerate = autogenerate || loader->AutogenerateCategories();
        }
    }
    logger_.SetAutogenerateCategories(autogenerate);
}

bool LoggerOutputInitializer::AnyLoaderAutogenerates() const {
    for (const auto& loader : loaders_)
        if (loader->AutogenerateCategories()) return true;
    return false;
}

}  // namespace Tessaril::FilteredLogger
