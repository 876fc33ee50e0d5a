#pragma once
// The ".meta" record beside every cached file: the file's version, the MIME type it was served with and the
// extension it was given. A record that cannot be read, or that names an extension no download produces, counts
// as absent, so the file is fetched again instead of trusted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Tessaril::Assets {

struct AssetMetadata {
    uint32_t fileVersion = 0;
    std::string mimeType;
    std::string fileExtension;  // with its leading dot, or empty

    static std::optional<AssetMetadata> Read(const std::filesystem::path& metaPath);
    // Written to a side file first and renamed into place, so a crash leaves the old record or the new one.
    bool Write(const std::filesystem::path& metaPath) const;
    std::string ToJson() const;
};

}  // namespace Tessaril::Assets
