/*
 * Turns property-list text into a flat map by finding the root dict, inside a plist element or
 * bare, and reading its children as pairs of a key and the value after it.
 */
#include "kit/PropertyList.h"

#include <cstring>

#include <pugixml.hpp>

namespace Halvane::HyperCasual {

std::optional<PropertyList::Dictionary> PropertyList::ParseDictionary(std::string_view xml) {
    pugi::xml_document doc;
    // No entity expansion beyond the XML built-ins: pugixml never loads external entities.
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default)) return std::nullopt;
    pugi::xml_node plist = doc.child("plist");
    pugi::xml_node root = plist ? plist.first_child() : doc.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root || std::strcmp(root.name(), "dict") != 0) return std::nullopt;

    Dictionary out;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const std::string_view name = node.name();
        if (name == "key") {
            key = node.child_value();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;  // a value without its key
        // The next element uses up the key, whatever its type: an array after the key "a" drops
        // "a", so the text after that cannot be stored under it. A repeated key keeps its last
        // value.
        haveKey = false;
        if (name == "string" || name == "integer" || name == "real" || name == "date")
            out[key] = node.child_value();
        else if (name == "true")
            out[key] = "TRUE";
        else if (name == "false")
            out[key] = "FALSE";
    }
    return out;
}

}  // namespace Halvane::HyperCasual
