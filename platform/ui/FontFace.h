#pragma once
// One font file opened with FreeType, with a cache of each character's glyph metrics in font units. Scaling to a
// pixel size is a multiplication, so the cache serves every size and measuring text never touches FreeType
// after a character's first use. The front end rasterises glyphs from the same face (handle(), glyphIndex).
#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace platform {

class FontFace {
public:
    // Glyph metrics in font units (y up from the baseline).
    struct Glyph {
        uint32_t index = 0;  // FreeType glyph index; 0 is the missing-glyph box
        int32_t advance = 0;
        int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        bool present = false;  // the face has the character
    };

    // Opens `file`; check ok() afterwards.
    FontFace(FT_LibraryRec_* library, std::filesystem::path file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    FT_FaceRec_* handle() const { return face_; }
    int unitsPerEm() const { return unitsPerEm_; }
    int ascender() const { return ascender_; }    // font units, > 0
    int descender() const { return descender_; }  // font units, < 0
    int lineGap() const { return height_ - (ascender_ - descender_); }
    int height() const { return height_; }  // baseline-to-baseline distance, font units
    bool hasKerning() const { return hasKerning_; }

    // The metrics of a character (cached); `present` tells whether the face has it, and a missing one carries the
    // missing-glyph box's metrics.
    const Glyph& GetGlyph(char32_t c);
    bool HasCharacter(char32_t c) { return GetGlyph(c).present; }
    // Kerning between two characters of this face in font units (0 without a kerning table).
    int32_t Kerning(char32_t left, char32_t right);

private:
    Glyph Load(char32_t c);

    std::filesystem::path path_;
    FT_FaceRec_* face_ = nullptr;
    int unitsPerEm_ = 2048;
    int ascender_ = 0, descender_ = 0, height_ = 0;
    bool hasKerning_ = false;
    // Latin text is looked up in a flat table; everything else in a map.
    static constexpr char32_t kDirect = 0x250;
    std::vector<Glyph> direct_;
    std::vector<bool> directLoaded_;
    std::unordered_map<char32_t, Glyph> other_;
};

}  // namespace platform
