/*
 * Holds three ints with memberwise equality and lets the field codec read and write them as a
 * three-element JSON array.
 */
#pragma once
// Three whole numbers (a grid extent); written in content as [x, y, z].
#include "platform/core/FieldCodec.h"

namespace dunmere {

struct Vector3Int {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

}  // namespace dunmere

template <>
struct platform::FieldCodec<dunmere::Vector3Int> {
    static void Read(dunmere::Vector3Int& out, const nlohmann::json& v, FieldReader& r) {
        // A value of the wrong shape is reported and leaves out untouched.
        if (!v.is_array() || v.size() != 3) {
            r.Error(std::string("expected [x, y, z], found ") + JsonTypeName(v));
            return;
        }
        // Seeded with the current values, so a part that the int codec does not set keeps its old
        // number.
        int parts[3] = {out.x, out.y, out.z};
        for (std::size_t i = 0; i < 3; ++i) {
            PathScope scope(r, "[" + std::to_string(i) + "]");
            FieldCodec<int>::Read(parts[i], v[i], r);
        }
        out = {parts[0], parts[1], parts[2]};
    }
    static nlohmann::json Write(const dunmere::Vector3Int& v, FieldWriter&) { return {v.x, v.y, v.z}; }
};
