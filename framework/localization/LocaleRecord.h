#pragma once
// The older name of TranslationKeyValue, kept so documents and code written with it still work; it adds nothing.
#include "framework/localization/TranslationKeyValue.h"

namespace Tessaril::Localization {

struct LocaleRecord : public TranslationKeyValue {};

}  // namespace Tessaril::Localization
