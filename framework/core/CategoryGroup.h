#pragma once
// A named group of category rules in the logger configurator; the two flags lock it against editing.
#include <string>
#include <vector>

#include "framework/core/CategoryConfig.h"

namespace Tessaril::FilteredLoggerConfigurator {

struct CategoryGroup {
    bool disableNameChanges = false;
    bool disableCategoriesChanges = false;
    std::string name;
    std::vector<FilteredLogger::CategoryConfig> categories;
};

}  // namespace Tessaril::FilteredLoggerConfigurator
