#pragma once
// The behaviour of the sandbox stand-ins: sandbox.json from the data folder when there is one, else the content's.
// Each stand-in reads its own section ("gameanalytics", "privacy", ...).
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

struct Sandbox {
    // The named section (an object), or an empty object when the file or the section is missing. A file that is
    // not a JSON object is logged (naming `who`) and read as empty.
    static nlohmann::json Section(std::string_view name, std::string_view who);
};

}  // namespace platform
