#pragma once
// Reads the kit's local configuration, an XML property list whose root is a dictionary of settings. Values come
// back as text: strings as written, integers and reals as their digits, <true/> and <false/> as "TRUE" and
// "FALSE" (the kit compares flags with "TRUE"); nested dictionaries and arrays are skipped.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Halvane::HyperCasual {

class PropertyList {
public:
    using Dictionary = std::map<std::string, std::string, std::less<>>;

    // The root dictionary, or nothing when the text is not a property list with a dictionary root.
    static std::optional<Dictionary> ParseDictionary(std::string_view xml);
};

}  // namespace Halvane::HyperCasual
