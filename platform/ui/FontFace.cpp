/*
 * Reads glyph metrics from one font file through FreeType and keeps them in font units. The
 * constructor sets face_ only once the file proves usable; after that GetGlyph fills its two
 * tables on demand through Load, and Kerning takes its glyph indices from GetGlyph.
 */
#include "platform/ui/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform {

FontFace::FontFace(FT_LibraryRec_* library, std::filesystem::path file) : path_(std::move(file)) {
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, path_.c_str(), 0, &face) != 0) return;
    if (!FT_IS_SCALABLE(face)) {
        // Bitmap-only files have no outlines to measure at any size.
        FT_Done_Face(face);
        return;
    }
    face_ = face;
    unitsPerEm_ = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    ascender_ = face->ascender;
    descender_ = face->descender;
    height_ = face->height;
    hasKerning_ = FT_HAS_KERNING(face);
    direct_.resize(kDirect);
    directLoaded_.resize(kDirect, false);
}

FontFace::~FontFace() {
    if (face_) FT_Done_Face(face_);
}

FontFace::Glyph FontFace::Load(char32_t c) {
    Glyph g;
    if (!face_) return g;
    FT_UInt index = FT_Get_Char_Index(face_, c);
    // Index 0 means the face lacks the character; loading glyph 0 below then yields the metrics of
    // the missing-glyph box.
    g.present = index != 0;
    g.index = index;
    // Unscaled and unhinted: metrics in font units, the same at every size.
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        const FT_Glyph_Metrics& m = face_->glyph->metrics;
        g.advance = static_cast<int32_t>(m.horiAdvance);
        g.xMin = static_cast<int32_t>(m.horiBearingX);
        g.xMax = static_cast<int32_t>(m.horiBearingX + m.width);
        g.yMax = static_cast<int32_t>(m.horiBearingY);
        // FreeType gives a top edge and a height, so a bearing of 1000 and a height of 1200 put
        // yMin at -200.
        g.yMin = static_cast<int32_t>(m.horiBearingY - m.height);
    }
    return g;
}

const FontFace::Glyph& FontFace::GetGlyph(char32_t c) {
    // direct_ is empty when the file did not open, and blank glyphs then come from the map.
    // Returned references stay valid: direct_ is not resized after construction, and an
    // unordered_map does not move its elements when it grows.
    if (c < kDirect && !direct_.empty()) {
        if (!directLoaded_[c]) {
            direct_[c] = Load(c);
            directLoaded_[c] = true;
        }
        return direct_[c];
    }
    auto it = other_.find(c);
    if (it == other_.end()) it = other_.emplace(c, Load(c)).first;
    return it->second;
}

int32_t FontFace::Kerning(char32_t left, char32_t right) {
    if (!face_ || !hasKerning_) return 0;
    FT_Vector v{0, 0};
    if (FT_Get_Kerning(face_, GetGlyph(left).index, GetGlyph(right).index, FT_KERNING_UNSCALED, &v) != 0) return 0;
    return static_cast<int32_t>(v.x);
}

}  // namespace platform
