#pragma once
// A font family for text elements: up to four style faces (regular, bold, italic, bold italic) from font files,
// fallback fonts for characters the family lacks, and glyph metrics at any pixel size.
//
// Fonts are found by name through the FontLibrary: "Arial" is the default font, Liberation Sans (the metric twin
// of Arial, fonts-liberation2) with Noto Sans Arabic and Noto Sans Hebrew as fallbacks. Sizes are pixels per em
// (a text element's fontSize); metrics are in pixels with y up from the baseline.
//
// A dynamic font measures at any size; a fixed-size font has one size (fontSize()) and ignores the size asked
// for, as a font baked at one size does. fontSize() of a dynamic font is its design size (16 unless defined
// otherwise), the size lineHeight() is given at.
//
// Measuring is cheap after a character's first use (see FontFace): a label of forty words measures in a few
// microseconds. Fonts belong to the current engine context; use them on the main thread.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class FontFace;
class FontLibrary;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Metrics of one character at one size and style, in pixels.
struct CharacterInfo {
    char32_t index = 0;  // the character
    int size = 0;        // the size measured at (a fixed-size font's own size)
    FontStyle style = FontStyle::Normal;
    int advance = 0;         // horizontal advance, rounded to whole pixels (what text layout adds up)
    float advanceExact = 0;  // the same, unrounded
    int minX = 0, maxX = 0;  // glyph box, rounded outwards
    int minY = 0, maxY = 0;  // y up from the baseline
    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
    int bearing() const { return minX; }
    // The file that draws the glyph (this font's face or a fallback's) and the glyph in it, for the renderer.
    FontFace* face = nullptr;
    unsigned glyphIndex = 0;
};

class Font : public Object {
public:
    // By name or alias (case-sensitive), loaded on first use; null, with an error logged once, when no font has
    // that name or none of its files is found.
    static Font* Find(std::string_view name);
    // "Arial". Always returns a font; without its files it measures everything as zero (and says so in the log).
    static Font& Default();

    bool dynamic() const { return dynamic_; }
    int fontSize() const { return fontSize_; }
    // Font units per em of the regular face (2048 for Liberation Sans).
    int unitsPerEm() const;
    // Baseline-to-baseline distance at fontSize(), pixels.
    float lineHeight() const { return LineHeight(fontSize_); }
    float LineHeight(int size, FontStyle style = FontStyle::Normal) const;
    float Ascent(int size, FontStyle style = FontStyle::Normal) const;   // > 0
    float Descent(int size, FontStyle style = FontStyle::Normal) const;  // < 0

    // Whether the font, with its fallbacks, can draw the character.
    bool HasCharacter(char32_t c) const;
    // Whether the font's own regular face has it (fallbacks not consulted).
    bool HasOwnCharacter(char32_t c) const;

    // Metrics of `c` at `size` (<= 0: fontSize()) and `style`. False when neither the font nor a fallback has the
    // character; `info` then describes the missing-glyph box that is drawn in its place.
    bool GetCharacterInfo(char32_t c, CharacterInfo& info, int size = 0, FontStyle style = FontStyle::Normal) const;
    int GetAdvance(char32_t c, int size = 0, FontStyle style = FontStyle::Normal) const;
    // Sum of the rounded advances of a UTF-8 text (no kerning, as text elements lay out).
    int MeasureAdvance(std::string_view utf8, int size = 0, FontStyle style = FontStyle::Normal) const;
    // Tallest glyph box (maxY - minY) among the characters of a UTF-8 text.
    int MaxGlyphHeight(std::string_view utf8, int size = 0, FontStyle style = FontStyle::Normal) const;
    // Kerning adjustment between two characters of the same face, pixels (0 when the face has no kerning table).
    float GetKerning(char32_t left, char32_t right, int size = 0, FontStyle style = FontStyle::Normal) const;
    // Loads the metrics of every character of the text; the front end also rasterises them for its atlas.
    void RequestCharactersInTexture(std::string_view utf8, int size = 0, FontStyle style = FontStyle::Normal) const;

    const std::vector<Font*>& fallbacks() const { return fallbacks_; }
    // The face drawing a style (the regular face when the style has no file of its own); null without files.
    FontFace* face(FontStyle style = FontStyle::Normal) const;
    // Whether the style has a face of its own (the front end slants or emboldens otherwise).
    bool HasStyleFace(FontStyle style) const;

private:
    friend class FontLibrary;
    Font() = default;
    int SizeFor(int requested) const { return !dynamic_ || requested <= 0 ? fontSize_ : requested; }
    // The face and glyph that draw `c` in `style`: this font's, then the fallbacks' in order.
    FontFace* Resolve(char32_t c, FontStyle style, bool& found) const;

    std::array<FontFace*, 4> faces_{};  // by FontStyle; owned by the library
    std::vector<Font*> fallbacks_;
    bool dynamic_ = true;
    int fontSize_ = 16;
};

// Content names fonts by name: "font": "Arial".
template <>
struct FieldCodec<Ref<Font>> {
    static void Read(Ref<Font>& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const Ref<Font>& v, FieldWriter& w);
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::FontStyle> {
    static constexpr std::pair<const char*, platform::FontStyle> list[] = {
        {"Normal", platform::FontStyle::Normal},
        {"Bold", platform::FontStyle::Bold},
        {"Italic", platform::FontStyle::Italic},
        {"BoldAndItalic", platform::FontStyle::BoldAndItalic},
    };
    static constexpr const std::pair<const char*, platform::FontStyle>* names = list;
    static constexpr std::size_t count = 4;
};
