#pragma once
// The phrases of one language, as authoring tools hand them over.
#include <string>
#include <vector>

#include "framework/localization/TranslationKeyValue.h"

namespace Tessaril::Localization {

struct LanguageTranslations {
    std::string languageName;
    std::vector<TranslationKeyValue> translationKeyValues;
};

}  // namespace Tessaril::Localization
