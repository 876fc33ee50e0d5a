#pragma once
// The logger's record of one added output configuration: the configuration, its output instance (shared by
// configurations naming the same output class) and its category rules, most specific first.
#include <memory>
#include <vector>

#include "framework/core/CategoryConfig.h"
#include "framework/core/ILoggerOutput.h"
#include "framework/core/ILoggerOutputConfig.h"

namespace Tessaril::FilteredLogger {

struct OutputConfiguration {
    std::shared_ptr<ILoggerOutputConfig> config;
    std::shared_ptr<ILoggerOutput> output;         // null when the output class could not be made
    std::vector<CategoryConfig> sortedCategories;  // never absent; empty when the config has none
    // The config's type filter when it was added: log calls on other threads read this, never the config, which
    // the main thread may be re-reading (a configuration that changes is removed and added again).
    Severity typeFilter = AllSeverityBits;
};

}  // namespace Tessaril::FilteredLogger
