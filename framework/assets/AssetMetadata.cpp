/*
 * Stores the record of a cached file as a small JSON object and reads it back. Read checks each
 * field before use and returns nothing for a record it cannot accept, while Write puts the text
 * from ToJson in place by a rename. The key names in Read and ToJson must stay the same.
 */
#include "framework/assets/AssetMetadata.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "framework/assets/AssetsCachePaths.h"

namespace Tessaril::Assets {

std::optional<AssetMetadata> AssetMetadata::Read(const std::filesystem::path& metaPath) {
    std::ifstream in(metaPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // fails the next test.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto version = j.find("fileVersion");
    auto mime = j.find("mimeType");
    auto extension = j.find("fileExtension");
    // The range check precedes the narrowing: 4294967296 would otherwise become version 0.
    if (version == j.end() || !version->is_number_unsigned() || version->get<uint64_t>() > UINT32_MAX)
        return std::nullopt;
    AssetMetadata m;
    m.fileVersion = version->get<uint32_t>();
    // A missing or non-text type is tolerated and stays empty.
    if (mime != j.end() && mime->is_string()) m.mimeType = mime->get<std::string>();
    if (extension != j.end()) {
        if (!extension->is_string()) return std::nullopt;
        m.fileExtension = extension->get<std::string>();
    }
    if (!AssetsCachePaths::IsKnownExtension(m.fileExtension)) return std::nullopt;
    return m;
}

std::string AssetMetadata::ToJson() const {
    nlohmann::ordered_json j;
    j["fileVersion"] = fileVersion;
    j["mimeType"] = mimeType;
    j["fileExtension"] = fileExtension;
    return j.dump();
}

bool AssetMetadata::Write(const std::filesystem::path& metaPath) const {
    std::filesystem::path side = metaPath;
    side += ".tmp";
    {
        std::ofstream out(side, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << ToJson();
        // Flushing brings buffered write errors out before the rename.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(side, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(side, metaPath, ec);
    if (!ec) return true;
    std::filesystem::remove(side, ec);
    return false;
}

}  // namespace Tessaril::Assets
