/*
 * Loads the built-in configuration document, lays the stored patch over it and keeps the result
 * for later calls. LoadConfig parses the text, compares its digest with the build's and merges the
 * patch before the configuration becomes visible. ApplyPatch merges into that same cached object
 * and refreshes the nodes already read. The cached configuration and the two flags about the last
 * load share one ConfigToolsState, so the flag queries load first.
 */
#include "framework/core/ConfigTools.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "framework/core/ConfigHash.h"
#include "framework/core/ContextLocal.h"
#include "framework/core/CryptographyUtility.h"
#include "framework/core/Log.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/storage/Prefs.h"

namespace Tessaril {

namespace {

struct ConfigToolsState {
    std::shared_ptr<Config> config;
    bool unchanged = false;
    bool corrupted = false;
};

// JSON with comments allowed, as every content file; null when it does not parse.
std::optional<nlohmann::json> Parse(std::string_view text) {
    // The last two arguments turn exceptions off and comments on; text that does not parse comes
    // back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// An empty file gives an empty string; null means that the file could not be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes through a temporary file and a rename, so a crash never leaves half a patch behind.
bool WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path temp = path;
    // Appends to the file name, lastPatch.json becoming lastPatch.json.tmp, so both names lie in
    // one folder and the rename stays on one volume.
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename; otherwise buffered text could still
        // be missing from the renamed file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

void ApplyStoredPatch(Config& config) {
    if (!platform::Application::HasDataDirectory()) return;
    std::filesystem::path folder = platform::Application::persistentDataPath();
    std::filesystem::path patchFile = folder / ConfigTools::PatchFileName;
    // With an error code, a failing file system call does not throw; a failed existence check
    // counts as no patch.
    std::error_code ec;
    if (!std::filesystem::exists(patchFile, ec)) return;

    if (platform::Prefs::GetString(ConfigTools::PatchedConfigHashKey) != ConfigTools::BuildHash()) {
        // Made for another built-in document: it would patch values that may no longer mean the same.
        platform::Prefs::SetString(ConfigTools::PatchedConfigHashKey, "");
        platform::Prefs::SetString(ConfigTools::LastPatchIdKey, "");
        std::filesystem::remove(patchFile, ec);
        std::filesystem::remove(folder / ConfigTools::CounterPatchFileName, ec);
        Log::Info("Stored config patch was made for another config file and has been deleted.");
        return;
    }
    std::optional<std::string> text = ReadFile(patchFile);
    // A blank file counts as no patch and is passed over without a log line.
    if (!text || IsBlank(*text)) return;
    std::optional<nlohmann::json> patch = Parse(*text);
    if (!patch || !patch->is_object()) {
        Log::ErrorFormat("Corrupted config patch '{0}' ignored.", patchFile.string());
        return;
    }
    // No node has been read from this configuration yet, so the merge needs no refresh.
    config.Root().Update(*PropertyTree::FromJson(*patch));
}

}  // namespace

std::string_view ConfigTools::BuildHash() { return Data::Config::ConfigHash::HashValue; }

std::shared_ptr<Config> ConfigTools::LoadConfig(bool forceReload) {
    ConfigToolsState& state = ContextLocal<ConfigToolsState>::Get();
    if (state.config && !forceReload) return state.config;

    // Both flags describe the latest load, so results of an earlier one must not survive a reload.
    state.corrupted = false;
    state.unchanged = false;
    std::optional<std::string> text = platform::Resources::LoadText(ConfigResourceName);
    if (!text || text->empty()) {
        // While the logger is being made (it loads this document), the facade writes to the engine's log.
        Log::Warning("Local config not found");
        state.config = std::make_shared<Config>();
        return state.config;
    }
    // Taken from the raw text before patching, so a stored patch does not make the document count
    // as changed.
    state.unchanged = CryptographyUtility::MD5(*text) == BuildHash();

    std::optional<nlohmann::json> document = Parse(*text);
    if (!document || !document->is_object()) {
        Log::Error("Corrupted config file. Check config.json.");
        state.corrupted = true;
        state.config = std::make_shared<Config>();
        return state.config;
    }
    auto config = std::make_shared<Config>(PropertyTree::FromJson(*document));
    ApplyStoredPatch(*config);
    state.config = std::move(config);
    return state.config;
}

// The flags keep their values here; the next query reloads and sets them again.
void ConfigTools::ResetConfigCache() {
    ConfigToolsState& state = ContextLocal<ConfigToolsState>::Get();
    state.config.reset();
}

bool ConfigTools::ApplyPatch(std::string_view patchText, bool permanent, std::string_view patchId) {
    std::optional<nlohmann::json> patch = Parse(patchText);
    if (!patch || !patch->is_object()) {
        Log::Error("Config patch is not a JSON object; it was not applied.");
        return false;
    }
    std::shared_ptr<Config> config = LoadConfig();
    config->Root().Update(*PropertyTree::FromJson(*patch));
    config->RefreshCachedNodes();
    if (permanent && platform::Application::HasDataDirectory()) {
        std::filesystem::path file = platform::Application::persistentDataPath() / PatchFileName;
        if (!WriteFile(file, patchText)) {
            Log::ErrorFormat("Could not store config patch '{0}'.", file.string());
            // Still true: the patch is already in effect in memory, and just its storage failed.
            return true;
        }
        // ApplyStoredPatch compares this hash at the next load and deletes the file when it
        // differs.
        platform::Prefs::SetString(PatchedConfigHashKey, BuildHash());
        if (!patchId.empty()) platform::Prefs::SetString(LastPatchIdKey, patchId);
    }
    return true;
}

bool ConfigTools::IsHashValid() { return !BuildHash().empty(); }

bool ConfigTools::IsConfigFileUnchanged() {
    LoadConfig();
    return ContextLocal<ConfigToolsState>::Get().unchanged;
}

bool ConfigTools::IsConfigCorrupted() {
    LoadConfig();
    return ContextLocal<ConfigToolsState>::Get().corrupted;
}

}  // namespace Tessaril
