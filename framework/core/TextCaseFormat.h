#pragma once
// Letter case applied to display text.
namespace Tessaril {

enum class TextCaseFormat { Raw = 0, UpperCase = 1, LowerCase = 2, SentenceCase = 3, TitleCase = 4 };

}  // namespace Tessaril
