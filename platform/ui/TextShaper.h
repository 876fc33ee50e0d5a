#pragma once
// Lays out text the way a platform's own dialogs do, for the stand-ins of native views (the privacy popup, ad
// overlays): paragraphs ordered by the Unicode bidirectional algorithm (ICU), each directional run shaped by
// HarfBuzz in the face that has its characters (the font's own, then its fallbacks: Noto Arabic, Noto Hebrew),
// lines broken only where ICU's line breaking allows (never inside a word unless the word alone is wider than
// the line), best fit, alignment and line spacing as text elements have them. Marks and joiners (U+200F, ZWJ,
// ...) steer ordering and joining and draw nothing.
//
// The result is a TextLayout whose glyphs name face and glyph index, so the front end draws it as any text.
// Game texts do not come here: the localization pipeline hands them over already ordered and joined.
// Does not implement: rich-text tags, vertical text, hyphenation, justification.
#include <string_view>

#include "platform/ui/TextLayout.h"

namespace platform {

class TextShaper {
public:
    static void Layout(std::string_view utf8, const TextSettings& settings, TextLayout& out);
};

}  // namespace platform
