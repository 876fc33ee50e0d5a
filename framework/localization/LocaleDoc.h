#pragma once
// The older name of TranslationsGoogleSheetCache, kept so documents and code written with it still work; it adds
// nothing.
#include "framework/localization/TranslationsGoogleSheetCache.h"

namespace Tessaril::Localization {

struct LocaleDoc : public TranslationsGoogleSheetCache {};

}  // namespace Tessaril::Localization
