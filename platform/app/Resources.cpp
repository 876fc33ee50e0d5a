/*
 * Finds and reads resource files by relative name under the current context's resources root. A
 * name is first checked as text, then each extension is tried in order, and a match must still lie
 * inside the root after links are resolved. Loading builds on that search, so it applies the same
 * checks.
 */
#include "platform/app/Resources.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/app/AppPaths.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationState.h"
#include "platform/core/Debug.h"

namespace platform {

namespace fs = std::filesystem;

void Resources::SetRoot(fs::path root) { Application::State().SetResourcesRoot(std::move(root)); }
fs::path Resources::Root() { return Application::State().resourcesRoot(); }

namespace {

// Whether `path` lies inside `root` once links are resolved (a link inside the folder may point out of it).
bool IsInside(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    // canonical needs an existing path; if either one cannot be resolved, the answer is "not
    // inside".
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    fs::path realPath = fs::canonical(path, ec);
    if (ec) return false;
    auto r = realRoot.begin(), p = realPath.begin();
    // Compares whole components, not characters: for root "/a/res", the path "/a/res2/x" fails at
    // "res2", though a text prefix test would accept it.
    for (; r != realRoot.end(); ++r, ++p)
        if (p == realPath.end() || *p != *r) return false;
    return true;
}

}  // namespace

std::optional<fs::path> Resources::Find(std::string_view name) {
    if (!AppPaths::IsSafeRelativePath(name)) {
        Debug::LogWarning("Resources: refused the name \"" + std::string(name.substr(0, 200)) +
                          "\": it would leave the resources folder");
        return std::nullopt;
    }
    const fs::path root = Root();
    for (const char* extension : kExtensions) {
        // The extension is appended, not substituted, so a dot already in the name survives.
        fs::path candidate = root / (std::string(name) + extension);
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        if (!IsInside(root, candidate)) {
            Debug::LogWarning("Resources: refused " + candidate.string() + ": it links out of the resources folder");
            // Ends the search instead of trying the remaining extensions.
            return std::nullopt;
        }
        return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    std::optional<fs::path> file = Find(name);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Debug::LogWarning("Resources: cannot read " + file->string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, distinct from nullopt for one not found or unreadable.
    return text.str();
}

}  // namespace platform
