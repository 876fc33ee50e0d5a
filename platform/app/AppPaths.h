#pragma once
// Where the application's folders are by default: the data folder ($XDG_DATA_HOME/dunmere, else
// ~/.local/share/dunmere), the cache folder ($XDG_CACHE_HOME/dunmere, else ~/.cache/dunmere) and the shipped
// content (the build's DUNMERE_CONTENT_DIR, else "content" next to the executable, else ./content). Application
// holds the folders in use; these are only the defaults.
#include <filesystem>
#include <string_view>

namespace platform {

struct AppPaths {
    static constexpr const char* kFolderName = "dunmere";
    static std::filesystem::path DefaultDataDirectory();
    static std::filesystem::path DefaultCacheDirectory();
    static std::filesystem::path DefaultContentDirectory();

    // Whether `name` is a relative path that stays inside its folder: no root, no "..", no empty or "."
    // components, no backslashes or control characters. For names that come from content, servers or callers.
    static bool IsSafeRelativePath(std::string_view name);
};

}  // namespace platform
