/*
 * Works out the default folders from the environment and the running executable, and vets relative
 * names before they are joined to a folder. The data and cache defaults share one lookup that
 * falls back to the home folder. Nothing here creates a folder or keeps state, so a changed
 * variable shows in the next call.
 */
#include "platform/app/AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path HomeDirectory() {
    // An empty HOME counts as unset; the password database is asked next, and the temp folder is
    // the last resort.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path();
}

// An XDG base directory: the variable when it holds an absolute path (the XDG rule: relative ones are ignored),
// else the fallback under the home folder.
fs::path XdgDirectory(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return fs::path(value);
    return HomeDirectory() / fallbackUnderHome;
}

}  // namespace

fs::path AppPaths::DefaultDataDirectory() { return XdgDirectory("XDG_DATA_HOME", ".local/share") / kFolderName; }

fs::path AppPaths::DefaultCacheDirectory() { return XdgDirectory("XDG_CACHE_HOME", ".cache") / kFolderName; }

fs::path AppPaths::DefaultContentDirectory() {
#ifdef DUNMERE_CONTENT_DIR
    return fs::path(DUNMERE_CONTENT_DIR);
#else
    std::error_code ec;
    // The link names the running binary, so its content is found whatever the working directory
    // is.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "content";
        if (fs::is_directory(beside, ec)) return beside;
    }
    return fs::current_path(ec) / "content";
#endif
}

bool AppPaths::IsSafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    // The <= lets a trailing slash yield one last empty part: for "a/" start becomes 2, equal to
    // the size, and the name is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace platform
