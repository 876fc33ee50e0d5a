#pragma once
// The logger's loader of the "logger" configuration node. It keeps the node it loaded (one per engine context,
// shared with the logger-configurator service) and, when the node is updated from outside, announces it as
// replaced by itself so the logger re-adds it.
#include <memory>

#include "framework/core/ILoggerOutputConfigLoader.h"
#include "framework/core/LoggerConfiguratorConfigNode.h"

namespace Tessaril::FilteredLoggerConfigurator {

class LoggerConfiguratorOutputLoader : public FilteredLogger::ILoggerOutputConfigLoader {
public:
    bool AutogenerateCategories() const override;
    std::shared_ptr<FilteredLogger::ILoggerOutputConfig> Load() override;

    // The node loaded in this context (null before a load).
    static std::shared_ptr<LoggerConfiguratorConfigNode> SharedNode();

private:
    platform::Subscription nodeUpdated_;
};

}  // namespace Tessaril::FilteredLoggerConfigurator
