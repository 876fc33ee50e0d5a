#pragma once
// One word of a label's text as the layout measures it (glyph units are whole pixels at the label's size).
#include <cstdint>
#include <string>

namespace Tessaril::Localization {

struct Word {
    std::string rawLogicalString;  // the word as written (logical order)
    bool isNonWhitespace = false;  // holds something other than white space
    int32_t advance = 0;           // sum of its glyph advances; 0 for white space
    bool isNewLine = false;        // the line-break marker
    int32_t maxHeight = 0;         // tallest glyph box
    bool appendSpace = false;      // a space separated it from what follows

    // The one line-break marker every paragraph refers to.
    static const Word NewLine;
};

}  // namespace Tessaril::Localization
