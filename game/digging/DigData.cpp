/*
 * Writes a progress record as JSON into one buffer sized for the worst case, then trims it. Level
 * 1 with one dug and one undug cube gives {"currentLevel":1,"DiggedCubeIndexes":[true,false]}.
 */
#include "game/digging/DigData.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace dunmere {

std::string RecordText(const DigData& data) {
    static constexpr std::string_view head = "{\"currentLevel\":";
    static constexpr std::string_view list = ",\"DiggedCubeIndexes\":[";
    const std::size_t count = data.DiggedCubeIndexes.size();
    // Every entry takes at most "false," and the level at most 11 characters.
    std::string text(head.size() + 11 + list.size() + count * 6 + 2, '\0');
    char* out = text.data();
    out = std::copy(head.begin(), head.end(), out);
    // Eleven characters hold even the lowest 32-bit value, -2147483648, so the conversion cannot
    // run out of room.
    out = std::to_chars(out, out + 11, data.currentLevel).ptr;
    out = std::copy(list.begin(), list.end(), out);
    for (std::size_t i = 0; i < count; ++i) {
        if (data.DiggedCubeIndexes[i]) {
            std::memcpy(out, "true,", 5);
            out += 5;
        } else {
            std::memcpy(out, "false,", 6);
            out += 6;
        }
    }
    // An empty list wrote no comma, and stepping back would overwrite the opening bracket.
    if (count > 0) --out;  // the last comma
    *out++ = ']';
    *out++ = '}';
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

}  // namespace dunmere
