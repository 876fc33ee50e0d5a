#include "platform/core/FieldCodec.h"

#include "platform/core/GameObject.h"

namespace platform {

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

std::string FieldReader::PathText() const {
    std::string s;
    for (const auto& p : path_) {
        if (!s.empty() && p[0] != '[') s += '.';
        s += p;
    }
    return s;
}

void FieldReader::DeferObjectRef(const std::string& path, std::function<bool(GameObject*)>) {
    Error("object references are not supported here ('" + path + "')");
}

GameObject* FieldReader::FindInstance(int) { return nullptr; }

Object* FieldReader::FindAsset(std::string_view, std::type_index) { return nullptr; }

Object* FieldReader::FindAssetInstance(int) { return nullptr; }

nlohmann::json FieldWriter::ObjectRef(const GameObject* object) {
    return object ? nlohmann::json{{"instance", object->GetInstanceID()}} : nlohmann::json();
}

nlohmann::json FieldWriter::AssetRef(const Object* asset) {
    return asset ? nlohmann::json{{"instance", asset->GetInstanceID()}} : nlohmann::json();
}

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

void FieldCodec<Vector3>::Read(Vector3& out, const nlohmann::json& v, FieldReader& r) {
    float f[3] = {0, 0, 0};
    if (ReadFloats(v, f, 2, 3, r)) out = {f[0], f[1], f[2]};
}

void FieldCodec<Vector4>::Read(Vector4& out, const nlohmann::json& v, FieldReader& r) {
    float f[4] = {0, 0, 0, 0};
    if (ReadFloats(v, f, 4, 4, r)) out = {f[0], f[1], f[2], f[3]};
}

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
    float f[4] = {0, 0, 0, 1};
    if (ReadFloats(v, f, 3, 4, r)) out = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<std::vector<bool>>::Read(std::vector<bool>& out, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_array()) {
        r.Error(std::string("expected a list, found ") + JsonTypeName(v));
        return;
    }
    out.assign(v.size(), false);
    for (std::size_t i = 0; i < v.size(); ++i) {
        PathScope scope(r, "[" + std::to_string(i) + "]");
        bool b = false;
        FieldCodec<bool>::Read(b, v[i], r);
        out[i] = b;
    }
}

}  // namespace platform
