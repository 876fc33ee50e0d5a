#pragma once
// A text element laid out by TextShaper (bidi ordering, HarfBuzz shaping, ICU line breaking): the labels of
// native-dialog stand-ins, which receive text in logical order as a platform dialog would.
#include "platform/ui/Text.h"

namespace platform {

class ShapedText : public Text {
protected:
    void BuildLayout(TextLayout& layout, std::string_view text, const TextSettings& settings) override;
};

}  // namespace platform
