#pragma once
// The older name of LocalizedTextSetter, kept so content written with it still loads; it adds nothing.
#include "framework/localization/LocalizedTextSetter.h"

namespace Tessaril::Localization {

class LocaleTextSetter : public LocalizedTextSetter {};

}  // namespace Tessaril::Localization
