#pragma once
// Finds, opens and keeps the fonts of the current engine context: FreeType, the font definitions (name, aliases,
// files per style, fallbacks), the search folders and every face opened.
//
// Font files are looked for, by file name, in the search folders in order: by default the Debian font folders
// (/usr/share/fonts/truetype/liberation2, .../liberation, .../noto), then anywhere under /usr/share/fonts. The
// environment variable DUNMERE_FONT_DIRS (folders separated by ':') replaces the defaults, and
// SetSearchPaths() replaces them in code (tests, packaged builds).
//
// Built-in definitions: "Arial" (aliases "Arial.ttf", "LiberationSans", "Liberation Sans"; Liberation Sans in four
// styles; fallbacks "NotoSansArabic" then "NotoSansHebrew"), "NotoSansArabic" (Noto Sans Arabic, else Noto Naskh
// Arabic), "NotoSansHebrew" and "NotoSans".
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"

struct FT_LibraryRec_;

namespace platform {

struct FontDefinition {
    std::string name;
    std::vector<std::string> aliases;
    // Per FontStyle, candidate file names; the first one found is used. Styles without a file draw with the
    // regular face.
    std::array<std::vector<std::string>, 4> files;
    std::vector<std::string> fallbacks;  // font names, consulted in order
    bool dynamic = true;
    int fontSize = 16;  // design size (dynamic) or the only size (fixed), pixels, > 0
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    static FontLibrary& Current();

    void SetSearchPaths(std::vector<std::filesystem::path> paths);
    const std::vector<std::filesystem::path>& searchPaths() const { return searchPaths_; }
    // The first file of that name in the search folders (or the path itself when it names an existing file);
    // empty when none.
    std::filesystem::path Locate(std::string_view fileName) const;

    // Adds a definition, or replaces one of the same name before that font is first used.
    void Define(FontDefinition definition);
    Font* Find(std::string_view name);
    Font& Default();
    static constexpr const char* kDefaultFontName = "Arial";

    // Opens (once) the face of a file; null when it cannot be opened.
    FontFace* OpenFace(const std::filesystem::path& file);

private:
    const FontDefinition* Definition(std::string_view name) const;
    Font* Load(const FontDefinition& def);

    FT_LibraryRec_* library_ = nullptr;
    std::vector<std::filesystem::path> searchPaths_;
    std::vector<FontDefinition> definitions_;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;  // by definition name
    std::vector<std::string> loading_;                                 // guards fallback cycles
    std::vector<std::string> reported_;                                // names whose failure was logged
    std::map<std::filesystem::path, std::unique_ptr<FontFace>> faces_;
    std::unique_ptr<Font> empty_;  // the default when no file of it exists
    mutable std::map<std::string, std::filesystem::path, std::less<>> recursiveIndex_;
    mutable bool indexed_ = false;
};

}  // namespace platform
