#pragma once
// Per-font settings of the localization: the line-height offset its labels add, and the languages it must not
// draw.
#include <string>
#include <vector>

namespace Tessaril::Localization {

struct FontConfiguration {
    std::string fontName;                           // matched against a font's name
    float lineHeightOffset = 1.0f;                  // pixels added to the font's line height by labels
    std::vector<std::string> unsupportedLanguages;  // language names
};

}  // namespace Tessaril::Localization
