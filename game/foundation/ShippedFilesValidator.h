#pragma once
// The content check of every shipped file outside scenes, prefabs and data assets (which the content database
// builds itself): built-in resources (Resources/Core/config.json, localization tables), property lists,
// sandbox.json and the cross-promotion files. Each must be well formed and of the kind its reader expects, and no
// file may be absurdly large; a problem names the file and, for text, the line and column.
#include <string>
#include <vector>

namespace platform {
class ContentDatabase;
}

namespace dunmere {

struct ShippedFilesValidator {
    static constexpr unsigned long long MaxFileBytes = 64ull << 20;  // any shipped file
    static void Check(const platform::ContentDatabase& db, std::vector<std::string>& errors);
};

}  // namespace dunmere
