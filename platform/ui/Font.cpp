/*
 * Turns the font-unit metrics cached in FontFace into pixels and chooses which face supplies each
 * character. A request first settles its size with SizeFor, then face or Resolve picks a face, and
 * Scale converts that face's numbers. Pixel results are not stored here, so one cached glyph
 * serves every size. The field codec at the end reads and writes fonts by name through the
 * library.
 */
#include "platform/ui/Font.h"

#include <cmath>

#include "platform/ui/FontFace.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Utf8.h"

namespace platform {

namespace {
// Pixels per font unit: size 16 with 2048 units per em gives 1/128, so an advance of 1000 units is
// 7.8125 pixels. FontFace keeps unitsPerEm above zero, so the division is defined.
float Scale(const FontFace& face, int size) { return static_cast<float>(size) / static_cast<float>(face.unitsPerEm()); }
}  // namespace

Font* Font::Find(std::string_view name) { return FontLibrary::Current().Find(name); }

Font& Font::Default() { return FontLibrary::Current().Default(); }

FontFace* Font::face(FontStyle style) const {
    FontFace* f = faces_[static_cast<std::size_t>(style)];
    // A style without a file of its own borrows the regular face, so the result is null only when
    // that is missing too.
    return f ? f : faces_[0];
}

bool Font::HasStyleFace(FontStyle style) const { return faces_[static_cast<std::size_t>(style)] != nullptr; }

int Font::unitsPerEm() const {
    FontFace* f = face();
    return f ? f->unitsPerEm() : 2048;
}

float Font::LineHeight(int size, FontStyle style) const {
    FontFace* f = face(style);
    size = SizeFor(size);
    return f ? static_cast<float>(f->height()) * Scale(*f, size) : 0.0f;
}

float Font::Ascent(int size, FontStyle style) const {
    FontFace* f = face(style);
    size = SizeFor(size);
    return f ? static_cast<float>(f->ascender()) * Scale(*f, size) : 0.0f;
}

float Font::Descent(int size, FontStyle style) const {
    FontFace* f = face(style);
    size = SizeFor(size);
    return f ? static_cast<float>(f->descender()) * Scale(*f, size) : 0.0f;
}

FontFace* Font::Resolve(char32_t c, FontStyle style, bool& found) const {
    FontFace* own = face(style);
    if (own && own->HasCharacter(c)) {
        found = true;
        return own;
    }
    // Fallbacks are tried in list order and in the same style. Only their own faces are asked, not
    // the fallbacks they have in turn.
    for (const Font* fb : fallbacks_) {
        FontFace* f = fb->face(style);
        if (f && f->HasCharacter(c)) {
            found = true;
            return f;
        }
    }
    // The own face is still returned, so that callers can measure its missing-glyph box; it is
    // null when the font has no files.
    found = false;
    return own;
}

bool Font::HasCharacter(char32_t c) const {
    bool found = false;
    Resolve(c, FontStyle::Normal, found);
    return found;
}

bool Font::HasOwnCharacter(char32_t c) const {
    FontFace* f = face();
    return f && f->HasCharacter(c);
}

bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int size, FontStyle style) const {
    size = SizeFor(size);
    bool found = false;
    FontFace* f = Resolve(c, style, found);
    // Cleared first, so an `info` reused in a loop keeps nothing of the previous character when
    // there is no face.
    info = CharacterInfo{};
    info.index = c;
    info.size = size;
    info.style = style;
    if (!f) return false;
    const FontFace::Glyph& g = f->GetGlyph(c);
    float s = Scale(*f, size);
    info.advanceExact = static_cast<float>(g.advance) * s;
    info.advance = static_cast<int>(std::lround(info.advanceExact));
    // Low edges round down and high edges up, so the box covers the whole glyph: at 1/128 pixel
    // per unit, xMin 100 and xMax 900 are 0.78 and 7.03, stored as 0 and 8.
    info.minX = static_cast<int>(std::floor(static_cast<float>(g.xMin) * s));
    info.maxX = static_cast<int>(std::ceil(static_cast<float>(g.xMax) * s));
    info.minY = static_cast<int>(std::floor(static_cast<float>(g.yMin) * s));
    info.maxY = static_cast<int>(std::ceil(static_cast<float>(g.yMax) * s));
    info.face = f;
    info.glyphIndex = g.index;
    return found;
}

int Font::GetAdvance(char32_t c, int size, FontStyle style) const {
    size = SizeFor(size);
    if (FontFace* own = face(style)) {
        const FontFace::Glyph& g = own->GetGlyph(c);
        // Most text ends here after one cache lookup; only a character the own face lacks goes on
        // to Resolve.
        if (g.present) return static_cast<int>(std::lround(static_cast<float>(g.advance) * Scale(*own, size)));
    }
    bool found = false;
    FontFace* f = Resolve(c, style, found);
    if (!f) return 0;
    return static_cast<int>(std::lround(static_cast<float>(f->GetGlyph(c).advance) * Scale(*f, size)));
}

int Font::MeasureAdvance(std::string_view utf8, int size, FontStyle style) const {
    size = SizeFor(size);
    FontFace* own = face(style);
    if (!own) return 0;
    const float scale = Scale(*own, size);
    int total = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = utf8::Next(utf8, i);
        const FontFace::Glyph& g = own->GetGlyph(c);
        // Each advance is rounded before it is added, to agree with GetAdvance: three characters
        // of 8.4 pixels make 24, not 25.
        total += g.present ? static_cast<int>(std::lround(static_cast<float>(g.advance) * scale))
                           : GetAdvance(c, size, style);  // from a fallback
    }
    return total;
}

int Font::MaxGlyphHeight(std::string_view utf8, int size, FontStyle style) const {
    int tallest = 0;
    CharacterInfo info;
    for (std::size_t i = 0; i < utf8.size();) {
        // The result is ignored on purpose: a missing character counts with the height of its box.
        GetCharacterInfo(utf8::Next(utf8, i), info, size, style);
        if (info.glyphHeight() > tallest) tallest = info.glyphHeight();
    }
    return tallest;
}

float Font::GetKerning(char32_t left, char32_t right, int size, FontStyle style) const {
    size = SizeFor(size);
    bool foundL = false, foundR = false;
    FontFace* fl = Resolve(left, style, foundL);
    FontFace* fr = Resolve(right, style, foundR);
    // Glyph indices have meaning only within one face, so a pair split between the font and a
    // fallback gets no kerning.
    if (!fl || fl != fr) return 0.0f;
    return static_cast<float>(fl->Kerning(left, right)) * Scale(*fl, size);
}

void Font::RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style) const {
    CharacterInfo info;
    // Measuring fills the faces' glyph caches, which is all that is wanted here, so `info` is
    // dropped.
    for (std::size_t i = 0; i < utf8.size();) GetCharacterInfo(utf8::Next(utf8, i), info, size, style);
}

void FieldCodec<Ref<Font>>::Read(Ref<Font>& out, const nlohmann::json& v, FieldReader& r) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (!v.is_string()) {
        // After an error `out` keeps its earlier value; only a JSON null clears it.
        r.Error(std::string("expected a font name, found ") + JsonTypeName(v));
        return;
    }
    Font* font = Font::Find(v.get<std::string>());
    if (!font) {
        r.Error("no font named '" + v.get<std::string>() + "' (or its files are not installed)");
        return;
    }
    out = Ref<Font>(font);
}

nlohmann::json FieldCodec<Ref<Font>>::Write(const Ref<Font>& v, FieldWriter&) {
    // Load names a font after its definition, so a reference read through the alias "Arial.ttf" is
    // written back as "Arial".
    if (Font* f = v.get()) return f->name();
    return nullptr;
}

}  // namespace platform
