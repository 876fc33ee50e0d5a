#pragma once
// The framework service of the logger configurator: its output configuration is the loader's "logger" node. It
// starts and stops at once.
#include "framework/core/AsyncCoreService.h"
#include "framework/core/ILoggerConfiguratorService.h"

namespace Tessaril::FilteredLoggerConfigurator {

class LoggerConfiguratorService : public AsyncCoreService, public ILoggerConfiguratorService {
public:
    std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerOutputConfig() const override;

protected:
    void InitializeService() override;
    void DeinitializeService() override;
};

}  // namespace Tessaril::FilteredLoggerConfigurator
