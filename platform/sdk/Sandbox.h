#pragma once
// The behaviour of the sandbox stand-ins: sandbox.json from the data folder when there is one, else the content's.
// Each stand-in reads its own section ("gameanalytics", "privacy", ...). A named profile (the file's
// "profiles" member, chosen with `dunmere --sandbox-profile NAME`) is laid over the file's sections, member by
// member, before a section is read.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

struct Sandbox {
    // The named section (an object), or an empty object when the file or the section is missing. A file that is
    // not a JSON object is logged (naming `who`) and read as empty.
    static nlohmann::json Section(std::string_view name, std::string_view who);
    // The profile of the current engine context ("" for none); a profile the file lacks is logged and ignored.
    static void SetProfile(std::string name);
    static const std::string& Profile();
};

}  // namespace platform
