#pragma once
// The logger-configurator service as the host registers it: it offers the output configuration the logger loaded.
#include <memory>

#include "framework/core/ILoggerOutputConfig.h"

namespace Tessaril::FilteredLoggerConfigurator {

class ILoggerConfiguratorService {
public:
    virtual ~ILoggerConfiguratorService() = default;
    virtual std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerOutputConfig() const = 0;
};

}  // namespace Tessaril::FilteredLoggerConfigurator
