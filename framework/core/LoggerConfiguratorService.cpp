/*
 * Returns the node kept by the logger's loader instead of holding one itself. The logger has to be
 * asked for first, because that triggers the load that fills SharedNode.
 */
#include "framework/core/LoggerConfiguratorService.h"

#include "framework/core/Log.h"
#include "framework/core/LoggerConfiguratorOutputLoader.h"

namespace Tessaril::FilteredLoggerConfigurator {

std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerConfiguratorService::LoggerOutputConfig() const {
    Log::GetLogger();  // the logger's loader loads the node
    return LoggerConfiguratorOutputLoader::SharedNode();
}

void LoggerConfiguratorService::InitializeService() { OnInitializationFinished(true); }

void LoggerConfiguratorService::DeinitializeService() { OnDeinitialized(); }

}  // namespace Tessaril::FilteredLoggerConfigurator
