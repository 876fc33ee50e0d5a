/*
 * Names a configuration by its dynamic type, so a derived class reports itself.
 */
#include "framework/core/ILoggerOutputConfig.h"

#include "framework/core/TypeNames.h"

namespace Tessaril::FilteredLogger {

std::string ILoggerOutputConfig::FullTypeName() const { return TypeNames::Of(typeid(*this)); }

}  // namespace Tessaril::FilteredLogger
