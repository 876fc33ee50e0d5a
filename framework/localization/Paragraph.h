#pragma once
// A label's text as words and line breaks, with the measures fitting needs. Words are owned elsewhere (the
// controller's word store, or Word::NewLine), so wrapped copies of a paragraph cost pointers only.
#include <cstdint>
#include <vector>

#include "framework/localization/Word.h"

namespace Tessaril::Localization {

struct Paragraph {
    std::vector<const Word*> words;
    int32_t lines = 0;
    int32_t longestLineLength = 0;
    int32_t longestWordLength = 0;

    void Clear() {
        words.clear();
        lines = longestLineLength = longestWordLength = 0;
    }
};

}  // namespace Tessaril::Localization
