/*
 * Looks up a settings section, first among the overrides held by the engine context, then through
 * Sandbox. An override replaces the whole section: a key it lacks gets the caller's default, not
 * the file's value. Callers pass the returned copy to the typed readers, which treat a missing key
 * silently and a wrong type with a warning.
 */
#include "platform/sdk/SandboxSettings.h"

#include <map>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/Sandbox.h"

namespace platform {

namespace {

struct Overrides {
    // std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, nlohmann::json, std::less<>> sections;
};

void WrongType(const char* key) {
    Debug::LogWarning(std::string("Sandbox: setting '") + key + "' has the wrong type; using the default");
}

}  // namespace

nlohmann::json SandboxSettings::Section(std::string_view name) {
    if (auto* overrides = EngineContext::Current().Find<Overrides>()) {
        auto it = overrides->sections.find(name);
        if (it != overrides->sections.end()) return it->second;
    }
    return Sandbox::Section(name, "Sandbox");
}

void SandboxSettings::SetOverride(std::string_view name, nlohmann::json section) {
    // Anything but an object becomes an empty object, which still hides the file's section.
    EngineContext::Current().Get<Overrides>().sections[std::string(name)] =
        section.is_object() ? std::move(section) : nlohmann::json::object();
}

void SandboxSettings::ClearOverride(std::string_view name) {
    if (auto* overrides = EngineContext::Current().Find<Overrides>()) {
        auto it = overrides->sections.find(name);
        if (it != overrides->sections.end()) overrides->sections.erase(it);
    }
}

bool SandboxSettings::Flag(const nlohmann::json& section, const char* key, bool fallback) {
    auto it = section.find(key);
    if (it == section.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    WrongType(key);
    return fallback;
}

double SandboxSettings::Number(const nlohmann::json& section, const char* key, double fallback) {
    auto it = section.find(key);
    if (it == section.end()) return fallback;
    // Integers count too, so 1 and 0.6 are both accepted, but "1" in quotes is not.
    if (it->is_number()) return it->get<double>();
    WrongType(key);
    return fallback;
}

std::string SandboxSettings::Text(const nlohmann::json& section, const char* key, const std::string& fallback) {
    auto it = section.find(key);
    if (it == section.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    WrongType(key);
    return fallback;
}

}  // namespace platform
