#pragma once
// The configuration the shipped program gives the logger: the node "logger" of the configuration tree. It is an
// output configuration that replaces the built-in one, with the output class, type filter and category
// generation of the current build's settings (the release settings: this program is always the shipped build)
// and the predefined, custom and grouped category rules.
#include <optional>
#include <string>
#include <vector>

#include "framework/core/BuildFilterSettings.h"
#include "framework/core/CategoryGroup.h"
#include "framework/core/ConfigNode.h"
#include "framework/core/ILoggerOutputConfig.h"

namespace Tessaril::FilteredLoggerConfigurator {

class LoggerConfiguratorConfigNode : public ConfigNode, public FilteredLogger::ILoggerOutputConfig {
public:
    static constexpr const char* ConfigKey = "logger";
    static constexpr const char* DefaultAssetName = "Logger Config Node";

    LoggerConfiguratorConfigNode();
    std::string_view Key() const override { return ConfigKey; }

    BuildFilterSettings releaseBuildFilterSettings{FilteredLogger::Severity::Warning | FilteredLogger::Severity::Error};
    BuildFilterSettings devBuildFilterSettings;
    BuildFilterSettings editorFilterSettings;
    CategoryGroup predefinedCategories;
    std::vector<FilteredLogger::CategoryConfig> customCategories;
    std::vector<CategoryGroup> groupedCategories;

    const BuildFilterSettings& CurrentSettings() const { return releaseBuildFilterSettings; }

    // The predefined group's categories, then the custom ones, then each group's; built once (again after the
    // node is re-read).
    const std::vector<FilteredLogger::CategoryConfig>* Categories() const override;
    FilteredLogger::Severity TypeFilter() const override { return CurrentSettings().typeFilter; }
    const FilteredLogger::LoggerOutputType* OutputProviderType() const override;
    bool DisableBuiltInOutput() const override { return true; }

    // Rewrites the legacy short name of the engine console output to its full name.
    void OnDeserialized() override;

private:
    mutable std::optional<std::vector<FilteredLogger::CategoryConfig>> allCategories;  // cache, not stored
};

}  // namespace Tessaril::FilteredLoggerConfigurator
