/*
 * Turns tagged text into positioned glyphs in three passes. Parse strips the tags and leaves one
 * styled entry per visible character; Arrange measures those entries at a base size and cuts them
 * into line ranges; Build places the ranges that fit. The passes share the private vectors and
 * must run in that order, since the measuring helpers read what the last Arrange left. Best fit
 * repeats Arrange at different sizes over a single Parse, and the preferred sizes run the first
 * two passes on a temporary layout.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <unicode/uchar.h>

#include "platform/ui/Utf8.h"

namespace platform {

namespace {

// 0x3000 is the ideographic space. The no-break space is not listed, so a line is never broken at
// one on purpose.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Bold is bit 1 and italic bit 2, so tags add to the element's own style and cannot remove it: a
// bold base with <i> gives 3.
FontStyle Combine(FontStyle base, bool bold, bool italic) {
    int s = static_cast<int>(base) | (bold ? 1 : 0) | (italic ? 2 : 0);
    return static_cast<FontStyle>(s);
}

bool NamedColor(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        const char* hex;
    };
    static const Named kNames[] = {
        {"red", "#ff0000"},   {"green", "#008000"},  {"blue", "#0000ff"},   {"white", "#ffffff"},
        {"black", "#000000"}, {"yellow", "#ffff00"}, {"cyan", "#00ffff"},   {"magenta", "#ff00ff"},
        {"grey", "#808080"},  {"gray", "#808080"},   {"orange", "#ffa500"}, {"purple", "#800080"},
        {"brown", "#a52a2a"}, {"lime", "#00ff00"},   {"navy", "#000080"},   {"silver", "#c0c0c0"},
        {"teal", "#008080"},
    };
    for (const Named& n : kNames)
        if (name == n.name) return Color::TryParseHtml(n.hex, out);
    return false;
}

}  // namespace

void TextLayout::Parse(std::string_view text, const TextSettings& s) {
    chars_.clear();
    // Counters and stacks let tags nest: closing an inner <size> returns to the outer one. Each
    // kind is tracked apart, so tags of different kinds may overlap.
    int bold = 0, italic = 0;
    std::vector<int> sizes;
    std::vector<Color> colors;
    for (std::size_t i = 0; i < text.size();) {
        if (s.richText && text[i] == '<') {
            std::size_t close = text.find('>', i + 1);
            std::size_t nextOpen = text.find('<', i + 1);
            // A '<' met by another '<' before any '>' is plain text: in "a < b <i>c</i>" the first
            // one shows and the <i> still works.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                std::string_view value;
                if (std::size_t eq = tag.find('='); eq != std::string_view::npos) {
                    value = tag.substr(eq + 1);
                    tag = tag.substr(0, eq);
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                        value = value.substr(1, value.size() - 2);
                }
                bool known = true;
                if (tag == "b" && value.empty()) {
                    ++bold;
                } else if (tag == "/b" && bold > 0) {
                    --bold;
                } else if (tag == "i" && value.empty()) {
                    ++italic;
                } else if (tag == "/i" && italic > 0) {
                    --italic;
                } else if (tag == "size" && !value.empty()) {
                    int n = 0;
                    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
                    // The whole value must be a number: "20px" stops the parser at 'p', so that
                    // tag is shown as written.
                    known = ec == std::errc() && end == value.data() + value.size() && n > 0 && n <= 1000;
                    if (known) sizes.push_back(n);
                } else if (tag == "/size" && !sizes.empty()) {
                    sizes.pop_back();
                } else if (tag == "color" && !value.empty()) {
                    Color c;
                    std::string v(value);
                    known = (v[0] == '#' && Color::TryParseHtml(v.c_str(), c)) || NamedColor(value, c);
                    if (known) colors.push_back(c);
                } else if (tag == "/color" && !colors.empty()) {
                    colors.pop_back();
                } else {
                    // Closing tags with nothing open land here as well and stay visible.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Next moves i past the character it decodes, which is what advances the loop.
        char32_t c = utf8::Next(text, i);
        if (c == '\r') continue;  // "\r\n" breaks once
        // Marks and joiners (U+200F, U+200B, ZWJ, ...) steer ordering and joining, which the text arrives with
        // already done; they have no picture and take no room.
        if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
        // Size 0 defers to the base size, so best fit can try sizes without parsing again; a
        // character inside a <size> tag keeps its own size throughout.
        chars_.push_back({c, sizes.empty() ? 0 : sizes.back(), Combine(s.fontStyle, bold > 0, italic > 0),
                          !colors.empty(), colors.empty() ? Color::white() : colors.back()});
    }
}

void TextLayout::Arrange(const TextSettings& s, int baseSize, float wrapWidth) {
    infos_.resize(chars_.size());
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        const StyledChar& ch = chars_[i];
        if (ch.c == '\n') {
            // Line breaks keep an entry with no advance, so infos_ and chars_ share indices.
            infos_[i] = CharacterInfo{};
            continue;
        }
        s.font->GetCharacterInfo(ch.c, infos_[i], ch.size > 0 ? ch.size : baseSize, ch.style);
    }
    ranges_.clear();
    std::size_t start = 0;
    std::size_t lastSpace = SIZE_MAX;
    float x = 0;
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        char32_t c = chars_[i].c;
        if (c == '\n') {
            ranges_.push_back({start, i});
            start = i + 1;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        float adv = static_cast<float>(infos_[i].advance);
        // Spaces never start a new line; they may hang over the edge, and LineWidth leaves them
        // out. Requiring i > start puts at least one character on a line, however narrow the
        // rectangle.
        if (wrapWidth > 0 && x + adv > wrapWidth + 1e-3f && i > start && !IsSpace(c)) {
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                // Break at the last space; the word being written moves down.
                ranges_.push_back({start, lastSpace});
                // The space broken at belongs to neither line. With 10-pixel characters and a
                // width of 50, "abc def" overflows at 'e' (index 5): the first line is [0, 3) and
                // the next starts at 4.
                start = lastSpace + 1;
            } else {
                // One word wider than the line: break it between characters.
                ranges_.push_back({start, i});
                start = i;
            }
            x = 0;
            // The characters carried down, here 'd', have already been passed by the loop, so
            // their advances are added up again.
            for (std::size_t k = start; k < i; ++k) x += static_cast<float>(infos_[k].advance);
            lastSpace = SIZE_MAX;
        }
        if (IsSpace(c)) lastSpace = i;
        x += adv;
    }
    // The last range is added even when empty: empty text has one line, and text ending in a line
    // break has an empty line after it.
    ranges_.push_back({start, chars_.size()});
}

float TextLayout::LineWidth(const Range& r) const {
    std::size_t end = r.end;
    while (end > r.begin && IsSpace(chars_[end - 1].c)) --end;
    float w = 0;
    for (std::size_t k = r.begin; k < end; ++k) w += static_cast<float>(infos_[k].advance);
    return w;
}

// The tallest character sets the line's height, but never below the base size: smaller <size> tags
// do not tighten a line, and an empty line keeps the base height.
float TextLayout::LineHeight(const TextSettings& s, const Range& r, int baseSize, float* ascent, float* descent) const {
    int size = baseSize;
    FontStyle style = s.fontStyle;
    for (std::size_t k = r.begin; k < r.end; ++k)
        if (chars_[k].size > size) size = chars_[k].size;
    if (ascent) *ascent = s.font->Ascent(size, style);
    if (descent) *descent = s.font->Descent(size, style);
    return s.font->LineHeight(size, style) * s.lineSpacing;
}

// baseSize must be the one given to the last Arrange, or heights and line breaks disagree.
float TextLayout::ArrangedHeight(const TextSettings& s, int baseSize) const {
    float h = 0;
    for (const Range& r : ranges_) h += LineHeight(s, r, baseSize, nullptr, nullptr);
    return h;
}

float TextLayout::ArrangedWidth() const {
    float w = 0;
    for (const Range& r : ranges_) w = std::max(w, LineWidth(r));
    return w;
}

void TextLayout::Build(std::string_view text, const TextSettings& s) {
    glyphs.clear();
    lines.clear();
    width = height = 0;
    truncated = false;
    fontSize = s.fontSize;
    // Results were cleared above, so without a usable font the layout is empty rather than stale.
    if (!s.font || s.fontSize <= 0) return;
    Parse(text, s);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.extents.x > 0;
    const float wrapWidth = wrap ? s.extents.x : 0;

    if (s.bestFit && s.extents.y > 0) {
        // The largest size whose layout fits the rectangle; the smallest one when none does.
        auto fits = [&](int size) {
            Arrange(s, size, wrapWidth);
            if (ArrangedHeight(s, size) > s.extents.y + 1e-3f) return false;
            return s.extents.x <= 0 || ArrangedWidth() <= s.extents.x + 1e-3f;
        };
        // Reversed limits collapse to the smaller: a minimum of 40 with a maximum of 10 tries just
        // 10.
        int lo = std::max(1, std::min(s.bestFitMinSize, s.bestFitMaxSize)), hi = std::max(lo, s.bestFitMaxSize);
        int best = lo;
        // Halving relies on larger sizes not fitting once a smaller one fails. From 10 to 40 with
        // 17 the largest that fits: 25 fails, 17 fits, 21, 19 and 18 fail, and 17 remains.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        fontSize = best;
    }
    // Needed after best fit too, because the last size tried may not be the one chosen.
    Arrange(s, fontSize, wrapWidth);

    // Lines shown: all, or those that fit entirely when truncating.
    std::size_t shown = ranges_.size();
    float total = 0;
    for (std::size_t li = 0; li < ranges_.size(); ++li) {
        float lh = LineHeight(s, ranges_[li], fontSize, nullptr, nullptr);
        // Half a pixel of slack absorbs rounding. In a height of 40, two lines of 20 are shown and
        // a third, reaching 60, is cut. A first line that is too tall leaves no lines at all.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && s.extents.y > 0 && total + lh > s.extents.y + 0.5f) {
            shown = li;
            truncated = true;
            break;
        }
        total += lh;
    }
    height = total;

    const int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // The y of the block's upper edge. For a height of 100 and lines totalling 40 it is 100, 70 or
    // 40 for upper, middle and lower.
    float top = row == 0 ? s.extents.y : row == 1 ? (s.extents.y + total) / 2 : total;

    float lineTop = top;
    for (std::size_t li = 0; li < shown; ++li) {
        const Range& r = ranges_[li];
        float ascent = 0, descent = 0;
        float lh = LineHeight(s, r, fontSize, &ascent, &descent);
        LaidOutLine line;
        line.height = lh;
        line.width = LineWidth(r);
        // Spare height is split above and below the text; descent counts as negative. With a line
        // of 20, ascent 12 and descent -4, the spare is 4 and the baseline lies 2 + 12 = 14 under
        // the line's top.
        line.baseline = lineTop - (lh - (ascent - descent)) / 2 - ascent;
        // Negative for a line wider than the rectangle when centred or right-aligned, so the text
        // sticks out on the left.
        line.left = column == 0 ? 0 : column == 1 ? (s.extents.x - line.width) / 2 : s.extents.x - line.width;
        line.firstGlyph = static_cast<int>(glyphs.size());
        float pen = line.left;
        // Trailing spaces get glyphs as well, though line.width excludes them.
        for (std::size_t k = r.begin; k < r.end; ++k) {
            LaidOutGlyph g;
            g.character = chars_[k].c;
            g.position = {pen, line.baseline};
            g.info = infos_[k];
            g.tinted = chars_[k].tinted;
            g.color = chars_[k].color;
            glyphs.push_back(g);
            pen += static_cast<float>(infos_[k].advance);
        }
        line.glyphCount = static_cast<int>(glyphs.size()) - line.firstGlyph;
        lines.push_back(line);
        width = std::max(width, line.width);
        lineTop -= lh;
    }
}

float TextLayout::PreferredWidth(std::string_view text, const TextSettings& settings) {
    if (!settings.font || settings.fontSize <= 0) return 0;
    TextLayout l;
    l.Parse(text, settings);
    // A wrap width of 0 leaves the hard breaks alone, so the result is the widest written line.
    l.Arrange(settings, settings.fontSize, 0);
    return l.ArrangedWidth();
}

float TextLayout::PreferredHeight(std::string_view text, const TextSettings& settings) {
    if (!settings.font || settings.fontSize <= 0) return 0;
    TextLayout l;
    l.Parse(text, settings);
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && settings.extents.x > 0;
    // Measured at the set font size even when best fit is on, and without cutting lines at the
    // rectangle's height.
    l.Arrange(settings, settings.fontSize, wrap ? settings.extents.x : 0);
    return l.ArrangedHeight(settings, settings.fontSize);
}

}  // namespace platform
