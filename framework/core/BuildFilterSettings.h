#pragma once
// The logger configurator's settings for one kind of build: the output class, its type filter and whether
// categories are generated from call sites.
#include <string>

#include "framework/core/Severity.h"

namespace Tessaril::FilteredLoggerConfigurator {

struct BuildFilterSettings {
    static constexpr const char* EngineConsoleOutputTypeName = "Tessaril.FilteredLogger.EngineConsoleOutput";

    BuildFilterSettings() = default;
    explicit BuildFilterSettings(FilteredLogger::Severity customTypeFilter) : typeFilter(customTypeFilter) {}

    std::string outputType = EngineConsoleOutputTypeName;  // full type name of the output class
    FilteredLogger::Severity typeFilter = FilteredLogger::AllSeverityBits;
    bool autogenerateCategories = true;
};

}  // namespace Tessaril::FilteredLoggerConfigurator
