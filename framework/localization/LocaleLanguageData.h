#pragma once
// The older name of LanguageTranslations, kept so documents and code written with it still work; it adds nothing.
#include "framework/localization/LanguageTranslations.h"

namespace Tessaril::Localization {

struct LocaleLanguageData : public LanguageTranslations {};

}  // namespace Tessaril::Localization
