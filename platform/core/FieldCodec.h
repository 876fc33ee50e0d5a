#pragma once
// Conversion of field values between JSON and members: numbers, bools, text, vectors, colours, enums, lists,
// maps, nested records, and references (objects by path, components by their object, data assets and prefabs by
// name). Problems go to the FieldReader with the path of the value, never throw.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"

namespace platform {

class GameObject;
class Component;
struct TypeInfo;

// Receives problems and resolves references while fields are read.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    virtual void Error(const std::string& message) { errors.push_back(PathText() + ": " + message); }

    // An object reference: `path` names an object (meaning is the reader's: scene path, prefab-relative path).
    // `assign` is called with the object once everything is built; it returns false on a type mismatch.
    virtual void DeferObjectRef(const std::string& path, std::function<bool(GameObject*)> assign);
    // An object given by instance id (clones keep references that point outside the cloned tree).
    virtual GameObject* FindInstance(int instanceId);
    // A data asset or prefab by name and type (null when absent).
    virtual Object* FindAsset(std::string_view name, std::type_index type);
    // An asset by instance id (clones of objects whose references point at assets made in code).
    virtual Object* FindAssetInstance(int instanceId);

    // The path is kept as the text it reads as, with where each segment began: every field read pushes one, and
    // the text is wanted only for a problem or a deferred reference.
    void Push(std::string_view segment) {
        marks_.push_back(path_.size());
        if (!path_.empty() && (segment.empty() || segment[0] != '[')) path_ += '.';
        path_ += segment;
    }
    void Pop() {
        path_.resize(marks_.back());
        marks_.pop_back();
    }
    const std::string& PathText() const { return path_; }

    std::vector<std::string> errors;

private:
    std::string path_;
    std::vector<std::size_t> marks_;
};

// Writes references: by default objects and assets by instance id (what cloning needs); see DescribeObject.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual nlohmann::json ObjectRef(const GameObject* object);
    virtual nlohmann::json AssetRef(const Object* asset);
};

struct PathScope {
    FieldReader& r;
    PathScope(FieldReader& reader, std::string_view segment) : r(reader) { r.Push(segment); }
    ~PathScope() { r.Pop(); }
};

// Names for enumerations read from text; specialise `EnumNames<E>::names` to allow "Upgrade" as well as 0.
template <class E>
struct EnumNames {
    static constexpr std::pair<const char*, E>* names = nullptr;
    static constexpr std::size_t count = 0;
};

// The primary template reads nested plain records registered with DUNMERE_RECORD; the specialisations below
// cover numbers, text, maths types, enumerations, lists, maps and references.
template <class T, class = void>
struct FieldCodec {
    static void Read(T& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const T& v, FieldWriter& w);
};

const char* JsonTypeName(const nlohmann::json& v);

// The codecs' shared bodies, compiled once: inline in every registering file, the JSON library's number
// conversions and text output cost seconds of compile time per file.
bool ReadNumber(const nlohmann::json& v, FieldReader& r, int64_t& out);  // whole numbers only
bool ReadNumber(const nlohmann::json& v, FieldReader& r, uint64_t& out);
bool ReadNumber(const nlohmann::json& v, FieldReader& r, double& out);
bool ReadNumber(const nlohmann::json& v, FieldReader& r, float& out);
nlohmann::json JsonNumber(int64_t v);
nlohmann::json JsonNumber(uint64_t v);
nlohmann::json JsonNumber(double v);
// An integer's value (true), or false when `v` holds none.
bool JsonInteger(const nlohmann::json& v, int64_t& out);
// The text `v` holds, or null.
const std::string* JsonText(const nlohmann::json& v);
// The id of an {"instance": id} reference, or false.
bool JsonInstanceId(const nlohmann::json& v, int& id);
void ReportUnknownValue(const nlohmann::json& v, FieldReader& r);
nlohmann::json JsonList();
void JsonAppend(nlohmann::json& list, nlohmann::json value);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    // The type a value of T is read and written through.
    using Wide = std::conditional_t<std::is_integral_v<T>, std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>,
                                    std::conditional_t<std::is_same_v<T, float>, float, double>>;
    static void Read(T& out, const nlohmann::json& v, FieldReader& r) {
        Wide wide{};
        if (ReadNumber(v, r, wide)) out = static_cast<T>(wide);
    }
    static nlohmann::json Write(const T& v, FieldWriter&) {
        if constexpr (std::is_floating_point_v<T>)
            return JsonNumber(static_cast<double>(v));
        else
            return JsonNumber(static_cast<Wide>(v));
    }
};

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const bool& v, FieldWriter&);
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const std::string& v, FieldWriter&);
};

template <>
struct FieldCodec<nlohmann::json> {
    static void Read(nlohmann::json& out, const nlohmann::json& v, FieldReader&) { out = v; }
    static nlohmann::json Write(const nlohmann::json& v, FieldWriter&) { return v; }
};

template <>
struct FieldCodec<Vector2> {
    static void Read(Vector2& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const Vector2& v, FieldWriter&);
};
template <>
struct FieldCodec<Vector3> {
    static void Read(Vector3& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const Vector3& v, FieldWriter&);
};
template <>
struct FieldCodec<Vector4> {
    static void Read(Vector4& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const Vector4& v, FieldWriter&);
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static void Read(Quaternion& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const Quaternion& v, FieldWriter&);
};
// Colours as "#RRGGBB[AA]" or [r, g, b(, a)] in 0..1.
template <>
struct FieldCodec<Color> {
    static void Read(Color& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const Color& v, FieldWriter&);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const nlohmann::json& v, FieldReader& r) {
        if (int64_t n = 0; JsonInteger(v, n)) {
            out = static_cast<E>(n);
            return;
        }
        if (const std::string* text = JsonText(v)) {
            for (std::size_t i = 0; i < EnumNames<E>::count; ++i)
                if (*text == EnumNames<E>::names[i].first) {
                    out = EnumNames<E>::names[i].second;
                    return;
                }
            ReportUnknownValue(v, r);
            return;
        }
        r.Error(std::string("expected an enumeration value, found ") + JsonTypeName(v));
    }
    static nlohmann::json Write(const E& v, FieldWriter&) {
        return JsonNumber(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(v)));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(std::vector<T>& out, const nlohmann::json& v, FieldReader& r) {
        if (!v.is_array()) {
            r.Error(std::string("expected a list, found ") + JsonTypeName(v));
            return;
        }
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            PathScope scope(r, "[" + std::to_string(i) + "]");
            FieldCodec<T>::Read(out[i], v[i], r);
        }
    }
    static nlohmann::json Write(const std::vector<T>& v, FieldWriter& w) {
        nlohmann::json a = JsonList();
        for (const auto& e : v) JsonAppend(a, FieldCodec<T>::Write(e, w));
        return a;
    }
};

// std::vector<bool> has no element references.
template <>
struct FieldCodec<std::vector<bool>> {
    static void Read(std::vector<bool>& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const std::vector<bool>& v, FieldWriter&);
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static void Read(std::map<std::string, T>& out, const nlohmann::json& v, FieldReader& r) {
        if (!v.is_object()) {
            r.Error(std::string("expected an object, found ") + JsonTypeName(v));
            return;
        }
        out.clear();
        for (auto it = v.begin(); it != v.end(); ++it) {
            PathScope scope(r, it.key());
            FieldCodec<T>::Read(out[it.key()], it.value(), r);
        }
    }
    static nlohmann::json Write(const std::map<std::string, T>& v, FieldWriter& w) {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [k, e] : v) o[k] = FieldCodec<T>::Write(e, w);
        return o;
    }
};

// References. Objects and components: a path string ("Town/Store") or null; assets and prefabs: a name.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const nlohmann::json& v, FieldReader& r);
    static nlohmann::json Write(const Ref<T>& v, FieldWriter& w);
};

}  // namespace platform
