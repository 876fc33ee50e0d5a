#pragma once
// One named section of sandbox.json for the kit's stand-ins (attribution, Firebase, remote config, device), with
// an in-memory replacement per engine context so a test or a tool needs no file. Typed reads fall back to the
// given default (with a warning naming the setting) when a value has the wrong type.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class SandboxSettings {
public:
    // The override of the current context when one is set, else the file's section (an empty object when none).
    static nlohmann::json Section(std::string_view name);
    // Replaces the file's section `name` for the current engine context.
    static void SetOverride(std::string_view name, nlohmann::json section);
    static void ClearOverride(std::string_view name);

    static bool Flag(const nlohmann::json& section, const char* key, bool fallback);
    static double Number(const nlohmann::json& section, const char* key, double fallback);
    static std::string Text(const nlohmann::json& section, const char* key, const std::string& fallback);
};

}  // namespace platform
