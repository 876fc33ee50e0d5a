/*
 * Converts JSON values into numbers, bools, text, vectors, rotations and colours and back, and
 * supplies the reader and writer behaviour used when no subclass overrides it. The non-template
 * bodies here serve the codec templates, which reach the JSON library through small helpers such
 * as ReadNumber and JsonInteger. Reads check the JSON type first and report a mismatch through
 * FieldReader::Error, which prefixes the current path. Numbers, bools, text and fixed-size vectors
 * leave the target as it was on failure, so a default set beforehand survives a bad value.
 */
#include "platform/core/FieldCodec.h"

#include "platform/core/GameObject.h"

namespace platform {

// The article is part of the returned text so that it fits straight after "found" in a message, as
// in "expected text, found a list". The three numeric kinds share one name, and the default covers
// the library's remaining kinds, such as binary.
const char* JsonTypeName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::string:
            return "text";
        case nlohmann::json::value_t::boolean:
            return "a bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        default:
            return "a value";
    }
}

// Accepts a float as long as it has no fractional part, and writes `out` only on success.
bool ReadNumber(const nlohmann::json& v, FieldReader& r, int64_t& out) {
    if (!v.is_number()) {
        r.Error(std::string("expected a number, found ") + JsonTypeName(v));
        return false;
    }
    if (!v.is_number_integer() && !v.is_number_unsigned()) {
        double d = v.get<double>();
        // Casting to an integer and back drops the fraction: 3.0 comes back as 3.0 and passes,
        // while 2.5 comes back as 2.0 and is reported.
        if (d != static_cast<double>(static_cast<int64_t>(d))) {
            r.Error("expected a whole number, found " + v.dump());
            return false;
        }
    }
    out = v.get<int64_t>();
    return true;
}

// Borrows the signed overload for its type and whole-number checks only; `checked` is then thrown
// away.
bool ReadNumber(const nlohmann::json& v, FieldReader& r, uint64_t& out) {
    int64_t checked = 0;
    if (!ReadNumber(v, r, checked)) return false;
    // Read again from the JSON value rather than copied from `checked`, because a number above the
    // int64_t maximum, such as 9223372036854775808, fits only the unsigned type.
    out = v.get<uint64_t>();
    return true;
}

// Shared by the double and float overloads below; whole numbers are accepted too, so 3 reads as
// 3.0.
template <class Real>
static bool ReadReal(const nlohmann::json& v, FieldReader& r, Real& out) {
    if (!v.is_number()) {
        r.Error(std::string("expected a number, found ") + JsonTypeName(v));
        return false;
    }
    out = v.get<Real>();
    return true;
}

bool ReadNumber(const nlohmann::json& v, FieldReader& r, double& out) { return ReadReal(v, r, out); }
bool ReadNumber(const nlohmann::json& v, FieldReader& r, float& out) { return ReadReal(v, r, out); }

nlohmann::json JsonNumber(int64_t v) { return v; }
nlohmann::json JsonNumber(uint64_t v) { return v; }
nlohmann::json JsonNumber(double v) { return v; }

// Stricter than ReadNumber: a float such as 2.0 gives false even though it is whole. Nothing is
// reported, which lets the enum codec go on to try the value as text.
bool JsonInteger(const nlohmann::json& v, int64_t& out) {
    if (!v.is_number_integer()) return false;
    out = v.get<int64_t>();
    return true;
}

// The pointer refers to the string inside `v`, so it is valid only while `v` lives unchanged.
const std::string* JsonText(const nlohmann::json& v) { return v.get_ptr<const std::string*>(); }

// Recognises the form that ObjectRef and AssetRef write below. A false result is silent and leaves
// `id` untouched, so the caller can try another form.
bool JsonInstanceId(const nlohmann::json& v, int& id) {
    if (!v.is_object()) return false;
    auto it = v.find("instance");
    if (it == v.end() || !it->is_number_integer()) return false;
    id = it->get<int>();
    return true;
}

void ReportUnknownValue(const nlohmann::json& v, FieldReader& r) { r.Error("unknown value " + v.dump()); }

nlohmann::json JsonList() { return nlohmann::json::array(); }

void JsonAppend(nlohmann::json& list, nlohmann::json value) { list.push_back(std::move(value)); }

nlohmann::json FieldCodec<bool>::Write(const bool& v, FieldWriter&) { return v; }
nlohmann::json FieldCodec<std::string>::Write(const std::string& v, FieldWriter&) { return v; }
nlohmann::json FieldCodec<Vector2>::Write(const Vector2& v, FieldWriter&) { return {v.x, v.y}; }
nlohmann::json FieldCodec<Vector3>::Write(const Vector3& v, FieldWriter&) { return {v.x, v.y, v.z}; }
nlohmann::json FieldCodec<Vector4>::Write(const Vector4& v, FieldWriter&) { return {v.x, v.y, v.z, v.w}; }
nlohmann::json FieldCodec<Color>::Write(const Color& v, FieldWriter&) { return {v.r, v.g, v.b, v.a}; }

nlohmann::json FieldCodec<std::vector<bool>>::Write(const std::vector<bool>& v, FieldWriter&) {
    nlohmann::json a = nlohmann::json::array();
    for (bool b : v) a.push_back(b);
    return a;
}

// The base reader cannot resolve paths, so it reports the reference at once and `assign` is never
// called. A reader that builds objects has to override this.
void FieldReader::DeferObjectRef(const std::string& path, std::function<bool(GameObject*)>) {
    Error("object references are not supported here ('" + path + "')");
}

GameObject* FieldReader::FindInstance(int) { return nullptr; }

Object* FieldReader::FindAsset(std::string_view, std::type_index) { return nullptr; }

Object* FieldReader::FindAssetInstance(int) { return nullptr; }

// The nested braces make an object with one key, for example {"instance": 42}, not a list. A null
// reference becomes JSON null.
nlohmann::json FieldWriter::ObjectRef(const GameObject* object) {
    return object ? nlohmann::json{{"instance", object->GetInstanceID()}} : nlohmann::json();
}

nlohmann::json FieldWriter::AssetRef(const Object* asset) {
    return asset ? nlohmann::json{{"instance", asset->GetInstanceID()}} : nlohmann::json();
}

// Integers 0 and 1 also count as bools. Other integers, and floats including 1.0, are reported.
void FieldCodec<bool>::Read(bool& out, const nlohmann::json& v, FieldReader& r) {
    if (v.is_boolean())
        out = v.get<bool>();
    else if (v.is_number_integer() && (v.get<int64_t>() == 0 || v.get<int64_t>() == 1))
        out = v.get<int64_t>() == 1;
    else
        r.Error(std::string("expected true or false, found ") + JsonTypeName(v));
}

void FieldCodec<std::string>::Read(std::string& out, const nlohmann::json& v, FieldReader& r) {
    if (v.is_string())
        out = v.get<std::string>();
    else
        r.Error(std::string("expected text, found ") + JsonTypeName(v));
}

// Fills `out`, which must have room for `max` floats. Entries past the end of a shorter list keep
// what the caller put there, and that is how optional components get their defaults. A non-number
// partway through leaves the earlier entries already written, so callers pass a local array and
// copy it only when this returns true.
static bool ReadFloats(const nlohmann::json& v, float* out, std::size_t min, std::size_t max, FieldReader& r) {
    if (!v.is_array() || v.size() < min || v.size() > max) {
        r.Error("expected a list of " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
                " numbers, found " + (v.is_array() ? std::to_string(v.size()) + " values" : JsonTypeName(v)));
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            r.Error("expected numbers in the list");
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

void FieldCodec<Vector2>::Read(Vector2& out, const nlohmann::json& v, FieldReader& r) {
    float f[2];
    if (ReadFloats(v, f, 2, 2, r)) out = {f[0], f[1]};
}

// The third number is optional: [1, 2] gives (1, 2, 0).
void FieldCodec<Vector3>::Read(Vector3& out, const nlohmann::json& v, FieldReader& r) {
    float f[3] = {0, 0, 0};
    if (ReadFloats(v, f, 2, 3, r)) out = {f[0], f[1], f[2]};
}

void FieldCodec<Vector4>::Read(Vector4& out, const nlohmann::json& v, FieldReader& r) {
    float f[4] = {0, 0, 0, 0};
    if (ReadFloats(v, f, 4, 4, r)) out = {f[0], f[1], f[2], f[3]};
}

// Takes exactly three Euler angles, matching Write below; a list of four quaternion components is
// refused.
void FieldCodec<Quaternion>::Read(Quaternion& out, const nlohmann::json& v, FieldReader& r) {
    float f[3] = {0, 0, 0};
    if (ReadFloats(v, f, 3, 3, r)) out = Quaternion::Euler(f[0], f[1], f[2]);
}

nlohmann::json FieldCodec<Quaternion>::Write(const Quaternion& q, FieldWriter&) {
    Vector3 e = q.eulerAngles();
    return {e.x, e.y, e.z};
}

void FieldCodec<Color>::Read(Color& out, const nlohmann::json& v, FieldReader& r) {
    if (v.is_string()) {
        if (!Color::TryParseHtml(v.get<std::string>().c_str(), out))
            r.Error("expected a colour like \"#RRGGBB\", found " + v.dump());
        return;
    }
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
    float f[4] = {0, 0, 0, 1};
    if (ReadFloats(v, f, 3, 4, r)) out = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<std::vector<bool>>::Read(std::vector<bool>& out, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_array()) {
        r.Error(std::string("expected a list, found ") + JsonTypeName(v));
        return;
    }
    // The old contents go only once `v` is known to be a list. An element that fails to read stays
    // false, and the loop carries on so that each bad element is reported.
    out.assign(v.size(), false);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Adds the index to the path for this iteration only, so a problem in the third element of
        // `flags` is reported at "flags[2]".
        PathScope scope(r, "[" + std::to_string(i) + "]");
        bool b = false;
        FieldCodec<bool>::Read(b, v[i], r);
        out[i] = b;
    }
}

}  // namespace platform
