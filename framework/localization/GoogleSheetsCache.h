#pragma once
// Authoring-time record of an online spreadsheet the languages were imported from; not used at run time.
#include <string>
#include <vector>

namespace Tessaril::Localization {

struct GoogleSheetsCache {
    std::string url;
    std::vector<std::string> sheetsNames;
    std::vector<std::string> sheetsGuids;
    std::string preferredSheet;

    // The sheet id at the place of `preferredSheet` among the names; empty when it is not there (or the lists
    // do not reach that far).
    std::string PreferredSheetGuid() const;
};

}  // namespace Tessaril::Localization
