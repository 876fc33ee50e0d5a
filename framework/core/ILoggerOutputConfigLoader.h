#pragma once
// A source of output configurations for the logger. It may announce that its configuration was replaced.
#include <memory>

#include "framework/core/ILoggerOutputConfig.h"
#include "platform/core/Event.h"

namespace Tessaril::FilteredLogger {

class ILoggerOutputConfigLoader {
public:
    virtual ~ILoggerOutputConfigLoader() = default;

    // (newConfig, oldConfig); either may be null.
    platform::Event<std::shared_ptr<ILoggerOutputConfig>, std::shared_ptr<ILoggerOutputConfig>>
        LoggerOutputConfigChangedFrom;

    virtual bool AutogenerateCategories() const = 0;
    // The configuration to add, or null.
    virtual std::shared_ptr<ILoggerOutputConfig> Load() = 0;
};

}  // namespace Tessaril::FilteredLogger
