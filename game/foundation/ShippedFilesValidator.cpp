/*
 * Walks the content folder and appends a message for each file that is too large or malformed for
 * its extension. Folders that the content database reads itself are passed over whole, and the
 * size test comes before any parsing. JSON files are parsed and then checked for shape, property
 * lists need the right root element, and PNG files need the right signature. The check adds itself
 * to the content database through the constant at the end.
 */
#include "game/foundation/ShippedFilesValidator.h"

#include <pugixml.hpp>

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/core/ContentDatabase.h"

namespace dunmere {

namespace fs = std::filesystem;

namespace {

// What the reader of a shipped JSON file expects at its top.
std::string JsonShapeProblem(const std::string& name, const nlohmann::json& doc) {
    // An empty result means the shape is right. Later tests look up keys, so the object test has
    // to come first.
    if (!doc.is_object()) return "expected a JSON object at the top";
    if (name == "crosspromo/nopa_waterfall.json") {
        auto units = doc.find("ad_units");
        if (units == doc.end() || !units->is_object()) return "ad_units: expected an object of ad unit lists";
        for (const auto& [format, list] : units->items())
            if (!list.is_array()) return "ad_units." + format + ": expected a list of ad units";
    }
    return {};
}

// A file shorter than eight bytes makes the read fail, so it counts as no PNG.
bool IsPng(const fs::path& file) {
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 8> head{};
    return in.read(reinterpret_cast<char*>(head.data()), head.size()) && head == kSignature;
}

}  // namespace

void ShippedFilesValidator::Check(const platform::ContentDatabase& db, std::vector<std::string>& errors) {
    const fs::path& root = db.root();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& file = it->path();
        const std::string name = db.RelativeName(file);
        // "Resources/Core/config.json" gives "Resources"; a name without a slash is kept whole.
        const std::string top = name.substr(0, name.find('/'));
        // Read and checked by the content database itself.
        if (it->is_directory() && (top == "scenes" || top == "prefabs" || top == "data")) {
            // This has to be set before the iterator advances, or the walk would enter the folder.
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        const auto size = it->file_size(ec);
        if (ec || size > MaxFileBytes) {
            // The shift turns bytes into megabytes: 67108864 becomes 64. A file of exactly that
            // size passes.
            errors.push_back(name + ": larger than " + std::to_string(MaxFileBytes >> 20) + " MB");
            continue;
        }
        const std::string ext = file.extension().string();
        if (ext == ".json") {
            std::string error;
            auto doc = platform::ContentDatabase::ParseFile(file, error);
            if (!doc) {
                errors.push_back(name + ": " + error);
                // The shape check needs a parsed document.
                continue;
            }
            if (std::string problem = JsonShapeProblem(name, *doc); !problem.empty())
                errors.push_back(name + ": " + problem);
        } else if (ext == ".plist") {
            pugi::xml_document xml;
            const pugi::xml_parse_result parsed = xml.load_file(file.c_str());
            if (!parsed)
                errors.push_back(name + ": not a valid property list at byte " + std::to_string(parsed.offset) + ": " +
                                 parsed.description());
            else if (!xml.child("plist"))
                errors.push_back(name + ": expected a <plist> root element");
        } else if (ext == ".png" && !IsPng(file)) {
            errors.push_back(name + ": not a PNG image");
        }
    }
}

}  // namespace dunmere

static const bool kShippedFileRules =
    platform::ContentDatabase::AddValidator("shipped files", &dunmere::ShippedFilesValidator::Check);
