/*
 * Finds sandbox.json, lays the chosen profile over it and hands out one named section. The profile
 * name lives on the current engine context, so it has to be set before the sections that depend on
 * it are read. The file is parsed again on every call.
 */
#include "platform/sdk/Sandbox.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace platform {

namespace {

struct SandboxProfile {
    std::string name;
};

}  // namespace

void Sandbox::SetProfile(std::string name) { EngineContext::Current().Get<SandboxProfile>().name = std::move(name); }

const std::string& Sandbox::Profile() { return EngineContext::Current().Get<SandboxProfile>().name; }

nlohmann::json Sandbox::Section(std::string_view name, std::string_view who) {
    std::vector<std::filesystem::path> candidates;
    // Order matters: the first regular file found decides the result. The two are not merged, and
    // a malformed file in the data folder does not lead on to the content's.
    if (Application::HasDataDirectory()) candidates.push_back(Application::persistentDataPath() / "sandbox.json");
    candidates.push_back(Application::streamingAssetsPath() / "sandbox.json");
    for (const auto& file : candidates) {
        // The error code overload reports a failed check as "not a file" instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, bad syntax gives a discarded value, which is tested next.
        nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
        if (doc.is_discarded() || !doc.is_object()) {
            Debug::LogWarning(std::string(who) + ": " + file.string() +
                              " is not a JSON object; using default settings");
            return nlohmann::json::object();
        }
        // Merging comes before the section lookup, so a profile can add a whole section. Under
        // merge-patch rules nested objects combine, a null removes a member and arrays are
        // replaced entirely.
        if (const std::string& profile = Profile(); !profile.empty()) {
            auto profiles = doc.find("profiles");
            if (profiles != doc.end() && profiles->is_object() && profiles->contains(profile) &&
                (*profiles)[profile].is_object())
                doc.merge_patch((*profiles)[profile]);
            else
                Debug::LogWarning(std::string(who) + ": " + file.string() + " has no profile '" + profile + "'");
        }
        auto it = doc.find(name);
        return it != doc.end() && it->is_object() ? *it : nlohmann::json::object();
    }
    return nlohmann::json::object();
}

}  // namespace platform
