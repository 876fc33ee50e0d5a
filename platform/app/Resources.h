#pragma once
// Built-in text resources by name: "Core/config" is <content>/Resources/Core/config.json (or .txt, .xml, .plist,
// .bytes: the first that exists). Names that would leave the resources folder are refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Resources {
    // The extensions tried, in order.
    static constexpr const char* kExtensions[] = {".json", ".txt", ".xml", ".plist", ".bytes"};

    // The resource's text, or nothing when there is none by that name (a refused name is logged as a warning).
    static std::optional<std::string> LoadText(std::string_view name);
    // The file a name resolves to, or nothing.
    static std::optional<std::filesystem::path> Find(std::string_view name);
    // The resources folder of the current context (default: <content>/Resources).
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();
};

}  // namespace platform
