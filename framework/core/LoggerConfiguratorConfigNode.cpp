/*
 * Turns the deserialized fields of the logger's configuration node into what Logger asks of an
 * output configuration. The output class is looked up by name in the current settings, and the
 * three sources of category rules are joined into one cached list. OnDeserialized has to run after
 * the fields are re-read, because it normalizes the output names and drops that cache.
 */
#include "framework/core/LoggerConfiguratorConfigNode.h"

#include "platform/core/TypeRegistry.h"

// The records of the node's fields are registered here, beside the node that reads them.
DUNMERE_RECORD(Tessaril::FilteredLogger::CategoryConfig, FIELD(category), FIELD(logTypeFilter), FIELD(minimumPriority),
               FIELD(readOnlyCategory));
DUNMERE_RECORD(Tessaril::FilteredLoggerConfigurator::BuildFilterSettings, FIELD(outputType), FIELD(typeFilter),
               FIELD(autogenerateCategories));
DUNMERE_RECORD(Tessaril::FilteredLoggerConfigurator::CategoryGroup, FIELD(disableNameChanges),
               FIELD(disableCategoriesChanges), FIELD(name), FIELD(categories));
DUNMERE_RECORD(Tessaril::FilteredLoggerConfigurator::LoggerConfiguratorConfigNode, FIELD(releaseBuildFilterSettings),
               FIELD(devBuildFilterSettings), FIELD(editorFilterSettings), FIELD(predefinedCategories),
               FIELD(customCategories), FIELD(groupedCategories));

namespace Tessaril::FilteredLoggerConfigurator {

LoggerConfiguratorConfigNode::LoggerConfiguratorConfigNode() {
    predefinedCategories.name = "Predefined Categories";
    predefinedCategories.disableNameChanges = true;
    predefinedCategories.disableCategoriesChanges = true;
}

// The order decides between duplicates: Logger sorts stably and keeps the first of equal
// categories, so a predefined rule wins over a custom or grouped one. The pointer is never null,
// but it refers into the cache and is invalid once OnDeserialized resets it.
const std::vector<FilteredLogger::CategoryConfig>* LoggerConfiguratorConfigNode::Categories() const {
    if (!allCategories) {
        std::vector<FilteredLogger::CategoryConfig> all = predefinedCategories.categories;
        all.insert(all.end(), customCategories.begin(), customCategories.end());
        for (const auto& group : groupedCategories)
            all.insert(all.end(), group.categories.begin(), group.categories.end());
        allCategories = std::move(all);
    }
    return &*allCategories;
}

// Looked up by name on each call; Logger compares the resulting pointers to share one output
// between configurations.
const FilteredLogger::LoggerOutputType* LoggerConfiguratorConfigNode::OutputProviderType() const {
    return FilteredLogger::LoggerOutputType::Find(CurrentSettings().outputType);
}

void LoggerConfiguratorConfigNode::OnDeserialized() {
    static constexpr std::string_view kLegacyName = "FilteredLogger.EngineConsoleOutput";
    for (BuildFilterSettings* s : {&releaseBuildFilterSettings, &devBuildFilterSettings, &editorFilterSettings})
        if (s->outputType == kLegacyName) s->outputType = BuildFilterSettings::EngineConsoleOutputTypeName;
    // Without this, Categories would go on returning the rules joined from the previous field
    // values.
    allCategories.reset();
}

}  // namespace Tessaril::FilteredLoggerConfigurator
