#pragma once
// Where the assets service keeps files, relative to the persistent data folder, and the checks that keep every
// name taken from an address, a server reply, a metadata file or the (remotely patchable) configuration inside the
// cache folders.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tessaril::Assets {

class AssetsCachePaths {
public:
    static constexpr const char* BundlesFolder = "AssetBundles";
    static constexpr const char* TemporaryFolder = "Temp";
    static constexpr const char* MetaExtension = ".meta";

    // A stable 32-bit hash of the address (FNV-1a over its bytes), the same across runs and builds.
    static int32_t Hash32(std::string_view text);
    // The address's last path segment without its extension (query and fragment dropped), made safe.
    static std::string UrlBaseName(std::string_view url);
    // "Temp/<base name>_<|hash|>".
    static std::string TemporaryRelativePath(std::string_view url);
    // "AssetBundles/<resource>[/<variant>]", each part made safe.
    static std::string ResourceRelativePath(std::string_view resourceIdentifier, std::string_view variantIdentifier);
    // "AssetBundles/<serverRelativePath>" when every segment of that path is a plain name; none otherwise.
    static std::optional<std::string> FormerResourceRelativePath(std::string_view serverRelativePath);

    // One path component from outside text: letters, digits, '.', '_' and '-' stay, anything else becomes '_';
    // leading dots go (no "..", no hidden files); at most 100 characters; "resource" when nothing is left.
    static std::string SanitizeFileName(std::string_view name);
    // Whether `path` is `root` or lies inside it once both are normalised.
    static bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);

    // Whether no folder from `root` down to the one holding `relativePath` is a symbolic link (the file itself
    // may be missing). Cache folders that are links are not followed: downloads and deletions stay inside.
    static bool IsFreeOfLinks(const std::filesystem::path& root, std::string_view relativePath);

    // The extension for a reply's "Content-Type" (parameters and case ignored); empty for others.
    static std::string ExtensionForMimeType(std::string_view mimeType);
    // The extensions a download can be given; a metadata file naming another one is not trusted.
    static bool IsKnownExtension(std::string_view extension);

    // The base address and a relative path joined with exactly one '/'. An empty base is an argument error.
    static std::string JoinServerUrl(std::string_view baseUrl, std::string_view relativePath);
};

}  // namespace Tessaril::Assets
