#pragma once
// Authoring-time record of the spreadsheet a set of translations was imported from; not used at run time.
#include <string>
#include <vector>

namespace Tessaril::Localization {

struct TranslationsGoogleSheetCache {
    std::string translationsSheetUrl;
    std::string translationsSheetName;
    std::vector<std::string> languages;
};

}  // namespace Tessaril::Localization
