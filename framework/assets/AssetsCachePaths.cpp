/*
 * Turns addresses, resource identifiers and server paths into locations below the data folder, and
 * tests paths before they are used. Text from outside either goes through SanitizeFileName, which
 * rewrites it, or, for former locations, is compared with its sanitized form and refused when the
 * two differ. The functions share no state, and apart from IsFreeOfLinks, which looks at the disk,
 * results depend on the arguments alone. The locations carry no extension; callers add the one
 * named in the metadata.
 */
#include "framework/assets/AssetsCachePaths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Tessaril::Assets {

int32_t AssetsCachePaths::Hash32(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        // The byte goes in before the multiplication, as FNV-1a requires. The result is part of
        // temporary file names, so changing the order or the constants would make files already
        // cached impossible to find.
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

std::string AssetsCachePaths::SanitizeFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        bool keep = std::isalnum(c) || c == '.' || c == '_' || c == '-';
        out.push_back(keep ? static_cast<char>(c) : '_');
    }
    // For a name made of dots alone the search gives npos, and erase(0, npos) then empties the
    // string. So ".." ends up as "resource" below, while "..a" becomes "a".
    out.erase(0, out.find_first_not_of('.'));
    if (out.size() > 100) out.resize(100);
    if (out.empty()) out = "resource";
    return out;
}

std::string AssetsCachePaths::UrlBaseName(std::string_view url) {
    std::string_view path = url;
    if (auto scheme = path.find("://"); scheme != std::string_view::npos) {
        path.remove_prefix(scheme + 3);
        auto slash = path.find('/');
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
    }
    // Cut before the slashes are looked at; otherwise "a.png?next=/b" would give "b" instead of
    // "a".
    path = path.substr(0, path.find_first_of("?#"));
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    auto lastSlash = path.find_last_of('/');
    std::string_view segment = lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
    // A dot in first place is not taken as the start of an extension, since that would leave
    // nothing of the name. "a.tar.gz" becomes "a.tar".
    if (auto dot = segment.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        segment = segment.substr(0, dot);
    return SanitizeFileName(segment);
}

std::string AssetsCachePaths::TemporaryRelativePath(std::string_view url) {
    long long hash = std::llabs(static_cast<long long>(Hash32(url)));  // 64-bit, so |INT32_MIN| stays positive
    // The hash covers the whole address, so "x/logo.png?v=1" and "x/logo.png?v=2" share the base
    // name "logo" but normally differ in the number.
    return std::string(TemporaryFolder) + "/" + UrlBaseName(url) + "_" + std::to_string(hash);
}

std::string AssetsCachePaths::ResourceRelativePath(std::string_view resourceIdentifier,
                                                   std::string_view variantIdentifier) {
    std::string path = std::string(BundlesFolder) + "/" + SanitizeFileName(resourceIdentifier);
    if (!variantIdentifier.empty()) path += "/" + SanitizeFileName(variantIdentifier);
    return path;
}

std::optional<std::string> AssetsCachePaths::FormerResourceRelativePath(std::string_view serverRelativePath) {
    if (serverRelativePath.empty() || serverRelativePath.front() == '/') return std::nullopt;
    std::string_view rest = serverRelativePath;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        // A segment that sanitizing would alter is refused, not repaired: ".." would turn into
        // "resource", which is a different place from the one named. "a//b" fails on its empty
        // segment.
        if (segment.empty() || SanitizeFileName(segment) != segment) return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return std::string(BundlesFolder) + "/" + std::string(serverRelativePath);
}

bool AssetsCachePaths::IsInside(const fs::path& root, const fs::path& path) {
    fs::path r = root.lexically_normal(), p = path.lexically_normal();
    // The comparison goes by path elements, not characters, so "/data/Temp2" does not count as
    // inside "/data/Temp".
    auto [rootEnd, pathIt] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
    // A trailing separator normalises to an empty last element.
    return rootEnd == r.end() || (std::next(rootEnd) == r.end() && rootEnd->empty());
}

std::string AssetsCachePaths::ExtensionForMimeType(std::string_view mimeType) {
    // "Image/PNG; q=1" is cut to "Image/PNG" here and lowered to "image/png" below.
    std::string type(mimeType.substr(0, mimeType.find(';')));
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (type == "video/mp4") return ".mp4";
    if (type == "text/html") return ".html";
    if (type == "image/png") return ".png";
    if (type == "image/gif") return ".gif";
    if (type == "image/jpg" || type == "image/jpeg") return ".jpg";
    return {};
}

bool AssetsCachePaths::IsKnownExtension(std::string_view extension) {
    // Keep this list equal to the results of ExtensionForMimeType, including the empty one for
    // other types.
    return extension.empty() || extension == ".mp4" || extension == ".html" || extension == ".png" ||
           extension == ".gif" || extension == ".jpg";
}

std::string AssetsCachePaths::JoinServerUrl(std::string_view baseUrl, std::string_view relativePath) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.remove_suffix(1);
    // Also reached for a base made of slashes alone. AssetsService::StartVariantDownload catches
    // this exception type.
    if (baseUrl.empty()) throw std::invalid_argument("Server url cannot be empty.");
    while (!relativePath.empty() && relativePath.front() == '/') relativePath.remove_prefix(1);
    return std::string(baseUrl) + "/" + std::string(relativePath);
}

bool AssetsCachePaths::IsFreeOfLinks(const std::filesystem::path& root, std::string_view relativePath) {
    std::error_code ec;
    std::filesystem::path at = root;
    const std::filesystem::path relative = std::filesystem::path(relativePath).parent_path();
    for (const auto& part : relative) {
        at /= part;
        // symlink_status describes the link itself; status would follow it, and the symlink test
        // below could not succeed.
        const auto status = std::filesystem::symlink_status(at, ec);
        if (ec || status.type() == std::filesystem::file_type::not_found) return true;  // made fresh on saving
        if (status.type() == std::filesystem::file_type::symlink) return false;
    }
    return true;
}

}  // namespace Tessaril::Assets
