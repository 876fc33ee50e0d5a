/*
 * Selects the engine console as the output class until SetOutputProviderType replaces it.
 */
#include "framework/core/DefaultOutputConfig.h"

#include "framework/core/EngineConsoleOutput.h"

namespace Tessaril::FilteredLogger {

DefaultOutputConfig::DefaultOutputConfig() : outputProviderType_(LoggerOutputType::Of<EngineConsoleOutput>()) {}

}  // namespace Tessaril::FilteredLogger
