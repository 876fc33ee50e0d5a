/*
 * Lays out text whose letters may join, combine or run right to left, which placing characters one
 * by one cannot do. Layout converts the text to UTF-16, picks a size, lets BreakLines choose the
 * line ends and then shapes the visible lines into glyphs. Shaper does the measuring and the final
 * output through the same path, so a line is as wide when drawn as when it was broken. Offsets
 * everywhere index that one UTF-16 string, which must not change once breaking starts. Tags are
 * not interpreted here and show as written.
 */
#include "platform/ui/TextShaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/ui/FontFace.h"

namespace platform {

namespace {

struct ShapedGlyph {
    FontFace* face;
    unsigned glyph;
    char32_t character;  // the first character of its cluster
    float x, y;          // pen offset from the line's start, pixels
};

// HarfBuzz fonts for the faces one layout uses, at one size; gone with the layout.
class HbFonts {
public:
    ~HbFonts() {
        for (auto& [face, font] : fonts_) hb_font_destroy(font);
    }
    // The returned font stays owned by this table, so callers must not destroy it. A layout meets
    // few faces, and a linear search is enough.
    hb_font_t* For(FontFace* face, int size) {
        auto key = std::make_pair(face, size);
        for (auto& [k, font] : fonts_)
            if (k == key) return font;
        hb_face_t* hbFace = hb_ft_face_create_referenced(face->handle());
        hb_font_t* font = hb_font_create(hbFace);
        // The font holds its own reference to the face, so this one can be dropped.
        hb_face_destroy(hbFace);
        hb_ot_font_set_funcs(font);  // metrics from the font's tables, whatever size FreeType was last set to
        // Scaling by 64 gives positions in 1/64 pixel: at size 16 an em is 1024 units, and
        // dividing by 64 in Shape gives pixels again.
        hb_font_set_scale(font, size * 64, size * 64);
        fonts_.emplace_back(key, font);
        return font;
    }

private:
    std::vector<std::pair<std::pair<FontFace*, int>, hb_font_t*>> fonts_;
};

// Measures and shapes stretches of one text at one size. It keeps references to the text and
// settings, so both must outlive it; the HarfBuzz buffer is reused from piece to piece.
class Shaper {
public:
    Shaper(const icu::UnicodeString& text, const TextSettings& s, int size)
        : text_(text), s_(s), size_(size), buffer_(hb_buffer_create()) {}
    ~Shaper() { hb_buffer_destroy(buffer_); }

    // The glyphs of text_[start, end) in visual order from the line's left edge; returns the advance.
    float Line(int32_t start, int32_t end, std::vector<ShapedGlyph>* out) {
        while (end > start && IsSpace(text_.charAt(end - 1))) --end;  // trailing spaces take no room
        // A blank line ends here, since its line break counts as a space.
        if (end <= start) return 0;
        UErrorCode status = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_openSized(end - start, 0, &status);
        ubidi_setPara(bidi, text_.getBuffer() + start, end - start, paragraphLevel_, nullptr, &status);
        if (U_FAILURE(status)) {
            ubidi_close(bidi);
            return 0;
        }
        float x = 0;
        const int32_t runs = ubidi_countRuns(bidi, &status);
        for (int32_t r = 0; r < runs; ++r) {
            int32_t runStart = 0, runLength = 0;
            UBiDiDirection dir = ubidi_getVisualRun(bidi, r, &runStart, &runLength);
            // Bidi positions count from the line's start; from here on they count from the start
            // of the whole text.
            runStart += start;
            // Split the run where the face drawing it changes; right-to-left pieces go right to left.
            std::vector<std::pair<int32_t, int32_t>> pieces;
            std::vector<FontFace*> faces;
            int32_t i = runStart;
            while (i < runStart + runLength) {
                // With no current face, the first character of a piece gets the font's own choice;
                // those after it stay with that face as long as it has them.
                FontFace* face = FaceFor(text_.char32At(i), nullptr);
                // Steps by whole code points, so a surrogate pair is never split between pieces.
                int32_t j = text_.moveIndex32(i, 1);
                while (j < runStart + runLength) {
                    UChar32 c = text_.char32At(j);
                    if (FaceFor(c, face) != face) break;
                    j = text_.moveIndex32(j, 1);
                }
                pieces.emplace_back(i, j);
                faces.push_back(face);
                i = j;
            }
            const bool rtl = dir == UBIDI_RTL;
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                // Pieces were collected in reading order. In a right-to-left run the last one
                // stands leftmost, so pieces A, B are placed as B, A.
                std::size_t p = rtl ? pieces.size() - 1 - k : k;
                // Each piece starts at the pen position where the previous one ended.
                x += Shape(pieces[p].first, pieces[p].second, faces[p], rtl, x, out);
            }
        }
        ubidi_close(bidi);
        return x;
    }

    // Call before Line. Otherwise each line would take its direction from its own first strong
    // letter, and one paragraph could mix directions.
    void SetParagraphLevel(UBiDiLevel level) { paragraphLevel_ = level; }

private:
    static bool IsSpace(UChar c) { return c == ' ' || c == '\t' || c == 0x3000 || c == '\n'; }

    // The face for `c`: the current one when it has the character (spaces and digits stay in the run's face),
    // else the font's or a fallback's.
    FontFace* FaceFor(UChar32 c, FontFace* current) {
        // Glyph index 0 is FreeType's answer for a character the face lacks.
        if (current && FT_Get_Char_Index(current->handle(), static_cast<FT_ULong>(c)) != 0) return current;
        // Invisible joiners and marks stay with their neighbours: changing face at one would cut
        // the text and break the joining it controls.
        if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) && current) return current;
        CharacterInfo info;
        s_.font->GetCharacterInfo(static_cast<char32_t>(c), info, size_, s_.fontStyle);
        // When no face is found the current one carries on; with none at all, Shape skips the
        // piece.
        return info.face ? info.face : current;
    }

    float Shape(int32_t start, int32_t end, FontFace* face, bool rtl, float x, std::vector<ShapedGlyph>* out) {
        if (!face || !face->handle()) return 0;
        hb_buffer_clear_contents(buffer_);
        // The whole text is passed with the piece's bounds, so HarfBuzz sees the letters around it
        // and picks joined forms correctly at its edges. Cluster values are then offsets into the
        // whole text, as the lookup below expects.
        hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(text_.getBuffer()), text_.length(),
                            static_cast<unsigned>(start), static_cast<int>(end - start));
        hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_flags(buffer_, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
        // Fills in just what is still unset, script and language, so the direction from the bidi
        // run has to be set first.
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(fonts_.For(face, size_), buffer_, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
        float advance = 0;
        // HarfBuzz returns glyphs from left to right even for right-to-left text, so the pen
        // simply moves on.
        for (unsigned g = 0; g < count; ++g) {
            // No output list means the caller is measuring.
            if (out)
                out->push_back({face, info[g].codepoint,
                                static_cast<char32_t>(text_.char32At(static_cast<int32_t>(info[g].cluster))),
                                x + advance + static_cast<float>(pos[g].x_offset) / 64.0f,
                                static_cast<float>(pos[g].y_offset) / 64.0f});
            advance += static_cast<float>(pos[g].x_advance) / 64.0f;
        }
        return advance;
    }

    const icu::UnicodeString& text_;
    const TextSettings& s_;
    int size_;
    hb_buffer_t* buffer_;
    HbFonts fonts_;
    UBiDiLevel paragraphLevel_ = UBIDI_DEFAULT_LTR;
};

struct Line {
    int32_t start, end;
    float width;
};

// Greedy lines between ICU's break opportunities; a hard break always ends a line.
std::vector<Line> BreakLines(const icu::UnicodeString& text, Shaper& shaper, float wrapWidth,
                             icu::BreakIterator* breaks) {
    std::vector<Line> lines;
    // lastFit is the latest break opportunity passed, -1 before the first. With 10-pixel
    // characters and a width of 75, "aaa bbb ccc" may break at 4, 8 and 11: up to 8 it measures 70
    // and fits, up to 11 it measures 110, so the line ends at 8 and "ccc" starts the next.
    int32_t lineStart = 0, lastFit = -1;
    breaks->setText(text);
    for (int32_t b = breaks->following(0); b != icu::BreakIterator::DONE; b = breaks->next()) {
        // The status belongs to the boundary just returned, so it is read before the iterator
        // moves.
        const bool hard = breaks->getRuleStatus() >= UBRK_LINE_HARD;
        float width = shaper.Line(lineStart, b, nullptr);
        // Without an earlier opportunity on this line the word stays whole and overflows; words
        // are not split between characters here.
        if (wrapWidth > 0 && width > wrapWidth + 1e-3f && lastFit > lineStart) {
            lines.push_back({lineStart, lastFit, shaper.Line(lineStart, lastFit, nullptr)});
            lineStart = lastFit;
            width = shaper.Line(lineStart, b, nullptr);
        }
        lastFit = b;
        // A break at the very end is left to the code below, so text ending in a line break gets
        // no extra empty line.
        if (hard && b < text.length()) {
            lines.push_back({lineStart, b, width});
            lineStart = b;
        }
    }
    // Adds the remainder, or a single empty line for empty text.
    if (lineStart < text.length() || lines.empty())
        lines.push_back({lineStart, text.length(), shaper.Line(lineStart, text.length(), nullptr)});
    return lines;
}

}  // namespace

void TextShaper::Layout(std::string_view utf8, const TextSettings& s, TextLayout& out) {
    out = TextLayout{};
    out.fontSize = s.fontSize;
    if (!s.font || !s.font->face(s.fontStyle)) return;
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Done before any offset is taken, because it shortens the text.
    text.findAndReplace("\r\n", "\n");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createLineInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !breaks) return;
    // One base direction for the whole text, from its first strong character, as a dialog's paragraph has.
    UBiDiLevel level = ubidi_getBaseDirection(text.getBuffer(), text.length()) == UBIDI_RTL ? 1 : 0;

    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.extents.x > 0;
    auto arrange = [&](int size, std::vector<Line>& lines) {
        // The size is fixed for a Shaper's life, so each size tried needs a new one.
        Shaper shaper(text, s, size);
        shaper.SetParagraphLevel(level);
        lines = BreakLines(text, shaper, wrap ? s.extents.x : 0, breaks.get());
    };
    int size = s.fontSize;
    std::vector<Line> lines;
    if (s.bestFit && s.extents.y > 0) {
        // The largest size whose lines fit the rectangle, words whole; the smallest when none does.
        int lo = std::max(1, std::min(s.bestFitMinSize, s.bestFitMaxSize)), hi = std::max(lo, s.bestFitMaxSize);
        size = lo;
        // Tries sizes from the top down and stops at the first that fits. The width check matters
        // even with wrapping, since a long word can exceed the rectangle.
        for (int candidate = hi; candidate >= lo; --candidate) {
            arrange(candidate, lines);
            float height =
                s.font->LineHeight(candidate, s.fontStyle) * s.lineSpacing * static_cast<float>(lines.size());
            bool fits = height <= s.extents.y + 1e-3f;
            for (const Line& l : lines) fits = fits && (s.extents.x <= 0 || l.width <= s.extents.x + 1e-3f);
            if (fits) {
                size = candidate;
                break;
            }
        }
    }
    arrange(size, lines);
    out.fontSize = size;

    Shaper shaper(text, s, size);
    shaper.SetParagraphLevel(level);
    const float lineHeight = s.font->LineHeight(size, s.fontStyle) * s.lineSpacing;
    const float ascent = s.font->Ascent(size, s.fontStyle);
    std::size_t shown = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate && s.extents.y > 0) {
        // At least one line is shown, even in a rectangle too low for it. With a height of 50 and
        // lines of 20, 50 / 20 = 2.5 gives two; the small addition keeps an exact 3 from rounding
        // down to 2.
        shown = std::min(shown, static_cast<std::size_t>(std::max(1.0f, std::floor(s.extents.y / lineHeight + 1e-3f))));
        out.truncated = shown < lines.size();
    }
    const float total = lineHeight * static_cast<float>(shown);
    const int a = static_cast<int>(s.alignment);
    const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    float top = row == 0 ? s.extents.y : row == 1 ? (s.extents.y + total) / 2 : total;
    std::vector<ShapedGlyph> glyphs;
    for (std::size_t i = 0; i < shown; ++i) {
        glyphs.clear();
        // BreakLines kept offsets and widths but no glyphs, so the visible lines are shaped again,
        // this time with output.
        float width = shaper.Line(lines[i].start, lines[i].end, &glyphs);
        float left = column == 0 ? 0 : column == 1 ? (s.extents.x - width) / 2 : s.extents.x - width;
        // The ascent hangs directly from the line's top, so extra line spacing falls below the
        // text.
        float baseline = top - ascent - lineHeight * static_cast<float>(i);
        LaidOutLine line;
        line.baseline = baseline;
        line.left = left;
        line.width = width;
        line.height = lineHeight;
        line.firstGlyph = static_cast<int>(out.glyphs.size());
        for (const ShapedGlyph& g : glyphs) {
            LaidOutGlyph lg;
            lg.character = g.character;
            lg.position = {left + g.x, baseline + g.y};
            // A glyph may stand for several characters, as a ligature does, so face and glyphIndex
            // identify the picture while index holds the cluster's first character. The remaining
            // fields of info keep their defaults.
            lg.info.index = g.character;
            lg.info.size = size;
            lg.info.style = s.fontStyle;
            lg.info.face = g.face;
            lg.info.glyphIndex = g.glyph;
            out.glyphs.push_back(lg);
        }
        line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
        out.lines.push_back(line);
        out.width = std::max(out.width, width);
    }
    // Counts the lines shown, not those cut off.
    out.height = total;
}

}  // namespace platform
