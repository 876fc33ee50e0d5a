#pragma once
// The older name of LocalizationConfigNode, kept so documents and code written with it still work; it adds nothing.
#include "framework/localization/LocalizationConfigNode.h"

namespace Tessaril::Localization {

class LocaleConfigNode : public LocalizationConfigNode {};

}  // namespace Tessaril::Localization
