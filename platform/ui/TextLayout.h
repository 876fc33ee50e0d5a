#pragma once
// Lays out the text of a text element in its rectangle: rich-text runs (<b>, <i>, <size=N>, <color=#RRGGBB[AA]>
// or a colour name, and their closing tags; anything else shows as written), hard line breaks, word wrapping,
// line spacing, alignment, vertical truncation and best fit. The text element keeps one layout and rebuilds it
// when something changed; the front end draws its glyphs and the localization labels measure with it.
//
// Advances are whole pixels at the glyph's size (CharacterInfo::advance), as the engine's text generator adds
// them; no kerning. Positions are in the rectangle's space with the origin at its bottom-left corner, y up;
// a glyph's position is its pen position on the baseline.
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/ui/Font.h"

namespace platform {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
    Font* font = nullptr;  // no font: an empty layout
    int fontSize = 14;     // pixels per em, > 0
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;  // multiple of the font's line height
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;  // largest size in [min, max] that fits the rectangle
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    Vector2 extents;  // the rectangle's size; 0 along an axis: unbounded
};

struct LaidOutGlyph {
    char32_t character = 0;
    Vector2 position;     // pen position on the baseline
    CharacterInfo info;   // size, style, box and the face drawing it
    bool tinted = false;  // a <color> tag applies: draw with `color` instead of the element's colour
    Color color;
};

struct LaidOutLine {
    float baseline = 0;
    float left = 0;    // x of the first glyph
    float width = 0;   // without trailing spaces
    float height = 0;  // line height times line spacing
    int firstGlyph = 0;
    int glyphCount = 0;
};

class TextLayout {
public:
    void Build(std::string_view text, const TextSettings& settings);

    int fontSize = 0;  // the size used (best fit may change it)
    std::vector<LaidOutGlyph> glyphs;
    std::vector<LaidOutLine> lines;
    float width = 0;         // widest line shown
    float height = 0;        // all lines shown
    bool truncated = false;  // lines were cut at the bottom of the rectangle

    // The width of the text unwrapped, and its height wrapped to the settings' width, at the settings' size.
    static float PreferredWidth(std::string_view text, const TextSettings& settings);
    static float PreferredHeight(std::string_view text, const TextSettings& settings);

private:
    struct StyledChar {
        char32_t c;
        int size;  // 0: the base size
        FontStyle style;
        bool tinted;
        Color color;
    };
    struct Range {
        std::size_t begin, end;
    };
    void Parse(std::string_view text, const TextSettings& s);
    // Measures the characters at `baseSize` and breaks them into lines (wrapWidth <= 0: no wrapping).
    void Arrange(const TextSettings& s, int baseSize, float wrapWidth);
    float LineHeight(const TextSettings& s, const Range& r, int baseSize, float* ascent, float* descent) const;
    float LineWidth(const Range& r) const;
    float ArrangedHeight(const TextSettings& s, int baseSize) const;
    float ArrangedWidth() const;

    std::vector<StyledChar> chars_;
    std::vector<CharacterInfo> infos_;
    std::vector<Range> ranges_;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::TextAnchor> {
    using A = platform::TextAnchor;
    static constexpr std::pair<const char*, A> list[] = {
        {"UpperLeft", A::UpperLeft},   {"UpperCenter", A::UpperCenter},   {"UpperRight", A::UpperRight},
        {"MiddleLeft", A::MiddleLeft}, {"MiddleCenter", A::MiddleCenter}, {"MiddleRight", A::MiddleRight},
        {"LowerLeft", A::LowerLeft},   {"LowerCenter", A::LowerCenter},   {"LowerRight", A::LowerRight},
    };
    static constexpr const std::pair<const char*, A>* names = list;
    static constexpr std::size_t count = 9;
};

template <>
struct platform::EnumNames<platform::HorizontalWrapMode> {
    static constexpr std::pair<const char*, platform::HorizontalWrapMode> list[] = {
        {"Wrap", platform::HorizontalWrapMode::Wrap}, {"Overflow", platform::HorizontalWrapMode::Overflow}};
    static constexpr const std::pair<const char*, platform::HorizontalWrapMode>* names = list;
    static constexpr std::size_t count = 2;
};

template <>
struct platform::EnumNames<platform::VerticalWrapMode> {
    static constexpr std::pair<const char*, platform::VerticalWrapMode> list[] = {
        {"Truncate", platform::VerticalWrapMode::Truncate}, {"Overflow", platform::VerticalWrapMode::Overflow}};
    static constexpr const std::pair<const char*, platform::VerticalWrapMode>* names = list;
    static constexpr std::size_t count = 2;
};
