#pragma once
// One translated phrase of a language: the key and the text.
#include <string>

namespace Tessaril::Localization {

struct TranslationKeyValue {
    std::string key;
    std::string value;
};

}  // namespace Tessaril::Localization
