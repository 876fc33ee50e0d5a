/*
 * Turns font names into loaded Font objects and owns the fonts, their faces and the FreeType
 * library. Find resolves a name or alias to a definition and returns the cached font or calls
 * Load, which locates the files, opens their faces and calls Find again for the fallbacks.
 * Failures are remembered in reported_, so a missing font is logged once and not searched for at
 * every request. Default falls back to a font without faces, so its callers need no null check.
 */
#include "platform/ui/FontLibrary.h"

#include <algorithm>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/ui/FontFace.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::vector<fs::path> DefaultSearchPaths() {
    // A variable that is set but empty counts as unset. Otherwise its colon-separated list
    // replaces the built-in folders, with empty items dropped: "/a::/b" gives /a and /b.
    if (const char* env = std::getenv("DUNMERE_FONT_DIRS"); env && *env) {
        std::vector<fs::path> out;
        std::string_view list(env);
        while (!list.empty()) {
            std::size_t colon = list.find(':');
            std::string_view item = list.substr(0, colon);
            if (!item.empty()) out.emplace_back(std::string(item));
            // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing off
            // the last item.
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
        return out;
    }
    return {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
            "/usr/share/fonts/truetype/noto", "/usr/share/fonts"};
}

std::vector<FontDefinition> BuiltInDefinitions() {
    std::vector<FontDefinition> defs;
    FontDefinition arial;
    arial.name = FontLibrary::kDefaultFontName;
    arial.aliases = {"Arial.ttf", "LiberationSans", "Liberation Sans"};
    // One list per style, in the order of FontStyle, each holding the candidate file names for
    // that style.
    arial.files = {{{"LiberationSans-Regular.ttf"},
                    {"LiberationSans-Bold.ttf"},
                    {"LiberationSans-Italic.ttf"},
                    {"LiberationSans-BoldItalic.ttf"}}};
    arial.fallbacks = {"NotoSansArabic", "NotoSansHebrew"};
    defs.push_back(arial);

    FontDefinition arabic;
    arabic.name = "NotoSansArabic";
    arabic.aliases = {"Noto Sans Arabic"};
    // The second name is tried only when the first cannot be found or opened.
    arabic.files[0] = {"NotoSansArabic-Regular.ttf", "NotoNaskhArabic-Regular.ttf"};
    arabic.files[1] = {"NotoSansArabic-Bold.ttf", "NotoNaskhArabic-Bold.ttf"};
    defs.push_back(arabic);

    FontDefinition hebrew;
    hebrew.name = "NotoSansHebrew";
    hebrew.aliases = {"Noto Sans Hebrew"};
    // No italic files are listed, so both italic styles are drawn with the regular face, as
    // Font::face decides.
    hebrew.files[0] = {"NotoSansHebrew-Regular.ttf"};
    hebrew.files[1] = {"NotoSansHebrew-Bold.ttf"};
    defs.push_back(hebrew);

    FontDefinition noto;
    noto.name = "NotoSans";
    noto.aliases = {"Noto Sans"};
    noto.files = {
        {{"NotoSans-Regular.ttf"}, {"NotoSans-Bold.ttf"}, {"NotoSans-Italic.ttf"}, {"NotoSans-BoldItalic.ttf"}}};
    noto.fallbacks = {"NotoSansArabic", "NotoSansHebrew"};
    defs.push_back(noto);
    return defs;
}

}  // namespace

FontLibrary::FontLibrary() : searchPaths_(DefaultSearchPaths()), definitions_(BuiltInDefinitions()) {
    if (FT_Init_FreeType(&library_) != 0) {
        // With a null library each FontFace stays closed, so Load finds no regular face and
        // Default hands out its empty font.
        library_ = nullptr;
        Debug::LogError("FreeType could not be started: text will measure as empty");
    }
}

FontLibrary::~FontLibrary() {
    // Cleared by hand because members are destroyed only after this body, which would be after
    // FT_Done_FreeType. Fonts go first, as they hold plain pointers into faces_.
    fonts_.clear();
    empty_.reset();
    faces_.clear();  // faces before the library that made them
    if (library_) FT_Done_FreeType(library_);
}

FontLibrary& FontLibrary::Current() { return EngineContext::Current().Get<FontLibrary>(); }

void FontLibrary::SetSearchPaths(std::vector<fs::path> paths) {
    searchPaths_ = std::move(paths);
    // The index describes the old folders, so it is dropped and rebuilt when Locate next needs it.
    // Fonts already loaded keep their faces.
    recursiveIndex_.clear();
    indexed_ = false;
}

fs::path FontLibrary::Locate(std::string_view fileName) const {
    // The error_code overloads make a missing or unreadable folder count as "not found" instead of
    // throwing.
    std::error_code ec;
    fs::path direct(fileName);
    // A name that includes a folder is first tried as it stands, before the search folders.
    if (direct.has_parent_path() && fs::is_regular_file(direct, ec)) return direct;
    for (const fs::path& dir : searchPaths_) {
        fs::path candidate = dir / direct;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    // Last resort: anywhere below the search folders (font packages nest their files differently).
    if (!indexed_) {
        // Set before the walk, so the folders are scanned once even when nothing is found. A file
        // added later below a search folder is not seen by the index until SetSearchPaths resets
        // it.
        indexed_ = true;
        for (const fs::path& dir : searchPaths_) {
            if (!fs::is_directory(dir, ec)) continue;
            for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                if (!it->is_regular_file(ec)) continue;
                recursiveIndex_.emplace(it->path().filename().string(), it->path());
            }
        }
    }
    auto it = recursiveIndex_.find(fileName);
    return it == recursiveIndex_.end() ? fs::path() : it->second;
}

void FontLibrary::Define(FontDefinition definition) {
    // A definition with the same name is replaced, not kept beside the new one. This moves the
    // elements of definitions_, so a pointer from Definition must not be held across the call.
    std::erase_if(definitions_, [&](const FontDefinition& d) { return d.name == definition.name; });
    definitions_.push_back(std::move(definition));
}

const FontDefinition* FontLibrary::Definition(std::string_view name) const {
    // Names are checked in a pass of their own before the aliases, so an alias cannot hide a font
    // whose real name is the same.
    for (const FontDefinition& d : definitions_)
        if (d.name == name) return &d;
    for (const FontDefinition& d : definitions_)
        for (const std::string& alias : d.aliases)
            if (alias == name) return &d;
    return nullptr;
}

FontFace* FontLibrary::OpenFace(const fs::path& file) {
    auto it = faces_.find(file);
    if (it != faces_.end()) return it->second->ok() ? it->second.get() : nullptr;
    auto face = std::make_unique<FontFace>(library_, file);
    FontFace* raw = face->ok() ? face.get() : nullptr;
    if (!raw) Debug::LogError("Font file " + file.string() + " could not be opened");
    // A face that failed to open is stored as well; later requests then return null from the cache
    // without a second attempt or log entry. The unique_ptr keeps the address of each face fixed
    // while the map grows.
    faces_.emplace(file, std::move(face));
    return raw;
}

Font* FontLibrary::Load(const FontDefinition& def) {
    // The constructor of Font is private and open to this class as a friend, which make_unique
    // could not use.
    auto font = std::unique_ptr<Font>(new Font());
    font->SetName(def.name);
    font->dynamic_ = def.dynamic;
    font->fontSize_ = def.fontSize > 0 ? def.fontSize : 16;
    for (std::size_t s = 0; s < 4; ++s)
        for (const std::string& file : def.files[s])
            if (fs::path path = Locate(file); !path.empty())
                if (FontFace* face = OpenFace(path)) {
                    font->faces_[s] = face;
                    // Leaves only the list of candidates; the next style is tried as usual.
                    break;
                }
    // Only the regular face is required, because the other styles can borrow it.
    if (!font->faces_[0]) {
        if (std::find(reported_.begin(), reported_.end(), def.name) == reported_.end()) {
            reported_.push_back(def.name);
            std::string files;
            for (const std::string& f : def.files[0]) files += (files.empty() ? "" : ", ") + f;
            std::string dirs;
            for (const fs::path& d : searchPaths_) dirs += (dirs.empty() ? "" : ":") + d.string();
            Debug::LogError("Font '" + def.name + "': none of " + files + " found in " + dirs +
                            " (install fonts-liberation2 and fonts-noto-core, or set DUNMERE_FONT_DIRS)");
        }
        return nullptr;
    }
    // The font enters fonts_ only after its fallbacks are loaded, so Find alone would recurse
    // without end on a cycle. If A and B name each other, loading A loads B, B skips A because it
    // is on this stack, and A then gets B as its fallback.
    loading_.push_back(def.name);
    for (const std::string& fb : def.fallbacks) {
        if (std::find(loading_.begin(), loading_.end(), fb) != loading_.end()) continue;  // a cycle
        // A fallback that cannot be loaded is left out; the font itself still loads.
        if (Font* f = Find(fb)) font->fallbacks_.push_back(f);
    }
    loading_.pop_back();
    Font* raw = font.get();
    fonts_.emplace(def.name, std::move(font));
    return raw;
}

Font* FontLibrary::Find(std::string_view name) {
    const FontDefinition* def = Definition(name);
    if (!def) {
        // The "?" keeps unknown names apart from defined fonts whose files were missing, which are
        // listed in reported_ under their plain name.
        std::string key = "?" + std::string(name);
        if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
            reported_.push_back(key);
            Debug::LogError("No font named '" + std::string(name) + "'");
        }
        return nullptr;
    }
    // Looked up by the definition's name, so a font and its aliases share one object.
    if (auto it = fonts_.find(def->name); it != fonts_.end()) return it->second.get();
    // The files were already searched for without success, so the disk is not searched again.
    if (std::find(reported_.begin(), reported_.end(), def->name) != reported_.end()) return nullptr;
    return Load(*def);
}

Font& FontLibrary::Default() {
    if (Font* f = Find(kDefaultFontName)) return *f;
    // Made once and kept, so the reference stays valid as long as the library. Having no faces, it
    // measures as zero.
    if (!empty_) {
        empty_ = std::unique_ptr<Font>(new Font());
        empty_->SetName(kDefaultFontName);
    }
    return *empty_;
}

}  // namespace platform
