/*
 * Fills a text layout by passing the text and settings to TextShaper.
 */
#include "platform/ui/ShapedText.h"

#include "platform/ui/TextShaper.h"

namespace platform {

void ShapedText::BuildLayout(TextLayout& layout, std::string_view text, const TextSettings& settings) {
    TextShaper::Layout(text, settings, layout);
}

}  // namespace platform
