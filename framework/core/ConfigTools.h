#pragma once
// Loads the framework's configuration document (the built-in resource "Core/config") into a Config, with the
// stored patch applied when it was made for this build's document, and applies new patches.
//
// The stored patch is "lastPatch.json" (with "lastCounterPatch.json" beside it) in the persistent data folder;
// the key-value store keeps "Core_PatchedConfigHash" (the build hash the patch was made for) and
// "Core_LastPatchId". A patch whose hash differs from this build's is deleted at load. Without a chosen data
// folder (tests) nothing is read from or written to disk.
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/Config.h"

namespace Tessaril {

class ConfigTools {
public:
    static constexpr const char* ConfigResourceName = "Core/config";
    static constexpr const char* PatchFileName = "lastPatch.json";
    static constexpr const char* CounterPatchFileName = "lastCounterPatch.json";
    static constexpr const char* PatchedConfigHashKey = "Core_PatchedConfigHash";
    static constexpr const char* LastPatchIdKey = "Core_LastPatchId";

    // The cached configuration, loaded on first use. A missing document gives an empty configuration (default
    // nodes everywhere); a malformed one is logged, gives an empty configuration and sets IsConfigCorrupted.
    static std::shared_ptr<Config> LoadConfig(bool forceReload = false);
    static void ResetConfigCache();

    // Merges a patch document into the loaded configuration and re-reads the nodes read so far. A permanent
    // patch is also stored for the next loads, with this build's hash (and `patchId` when given). False, with
    // an error logged, when the text is not a JSON object.
    static bool ApplyPatch(std::string_view patchText, bool permanent, std::string_view patchId = {});

    // Whether this build carries the digest of its document.
    static bool IsHashValid();
    // Whether the loaded document's digest equals the build's.
    static bool IsConfigFileUnchanged();
    // Whether the last load found a malformed document.
    static bool IsConfigCorrupted();
    // This build's digest (empty when the build has none).
    static std::string_view BuildHash();
};

}  // namespace Tessaril
