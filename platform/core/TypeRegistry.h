/*
 * Turns a list of members into a table that reads and writes a type as JSON. The registering
 * macros run during static initialisation: each builds a TypeInfo and hands it to TypeRegistry,
 * which owns it from then on. Reading walks the JSON keys, finds the field of that name and calls
 * its reader, which goes through FieldCodec for the member's type; for a nested record that codec
 * looks up the record's own table, so the walk recurses. References to assets and scene objects
 * are resolved through the FieldReader and written through the FieldWriter.
 */
#pragma once
// The registry of component, data-asset and plain record types with their serialised fields (name -> member).
// Content files, prefabs, Instantiate and the framework's configuration nodes all read through these tables.
//
//   DUNMERE_COMPONENT(dunmere::BlinkingMarker, FIELD(marker), FIELD(period));
//   DUNMERE_ASSET(dunmere::UpgradeContentScriptable, FIELD(maxLevel));
//   DUNMERE_RECORD(Tessaril::LoggerNode, FIELD(types));   // plain struct, nested or read on its own
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class Object;
class Component;
class GameObject;
class FieldReader;
class FieldWriter;

// Both functions take `self` as a bare address, which must be that of the registered type itself;
// the address of a base can differ.
struct FieldInfo {
    std::string name;
    // Reads `value` into the member of `self`; problems are reported through the reader.
    std::function<void(void* self, const nlohmann::json& value, FieldReader& reader)> read;
    std::function<nlohmann::json(const void* self, FieldWriter& writer)> write;
};

// ReadFields lets a component's description carry an `enabled` key that is not in its table; for
// the other kinds such a key is an unknown field.
enum class TypeKind { Component, Asset, Record };

struct TypeInfo {
    std::string name;      // short name used in content ("DigArea")
    std::string fullName;  // with namespaces ("dunmere::DigArea")
    // A type_index has no default constructor, so void holds the place until registration sets the
    // real type.
    std::type_index type = typeid(void);
    TypeKind kind = TypeKind::Record;
    // Empty for other kinds and for component types that are abstract or lack a default
    // constructor, so test it before calling.
    std::function<Component*(GameObject&)> addComponent;   // components
    std::function<std::unique_ptr<Object>()> createAsset;  // data assets
    std::function<void*(Object*)> cast;                    // an engine object as this type, or null
    std::vector<FieldInfo> fields;

    // Compares names exactly, in table order; null when none matches.
    const FieldInfo* FindField(std::string_view field) const;
    // Reads every field present in `object` (a JSON object) into `self`; unknown fields are reported.
    void ReadFields(void* self, const nlohmann::json& object, FieldReader& reader) const;
    nlohmann::json WriteFields(const void* self, FieldWriter& writer) const;
};

class TypeRegistry {
public:
    // By short name, or by full name when the short one is ambiguous.
    static const TypeInfo* Find(std::string_view name);
    // Matches the exact type only: a class derived from a registered one gets null unless it is
    // registered too.
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Of() {
        return Find(std::type_index(typeid(T)));
    }
    // Returns true so that a static variable's initialiser can make the call. The TypeInfo gets
    // its own heap allocation, so pointers handed out earlier stay valid as more types register.
    static bool Register(TypeInfo info);
    static std::vector<const TypeInfo*> All();
};

// Keeps what follows the last "::", so "dunmere::DigArea" gives "DigArea"; a name without "::"
// comes back whole.
std::string ShortTypeName(std::string_view fullName);

}  // namespace platform

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"

namespace platform {

// `Self` is the registered type; the member may belong to one of its bases.
template <class Self, class Owner, class M>
FieldInfo MakeField(const char* name, M Owner::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](void* self, const nlohmann::json& value, FieldReader& reader) {
        // The void pointer goes to Self first, and the conversion to Owner then adjusts the
        // address. Casting straight to Owner would miss the member when that base does not start
        // at offset 0.
        Owner* owner = static_cast<Self*>(self);
        FieldCodec<M>::Read(owner->*member, value, reader);
    };
    f.write = [member](const void* self, FieldWriter& writer) {
        const Owner* owner = static_cast<const Self*>(self);
        return FieldCodec<M>::Write(owner->*member, writer);
    };
    return f;
}

// Splits a member pointer's type into its class and value type. For an inherited member the class
// is the base that declares it, not the type named in the expression.
template <class T>
struct MemberTraits;
template <class O, class M>
struct MemberTraits<M O::*> {
    using Owner = O;
    using Type = M;
};

// The same with the member known at compile time: the field reads and writes through plain functions, which
// spares every registering file two function wrappers per field.
template <class Self, auto Member>
FieldInfo MakeFieldOf(const char* name) {
    using Owner = typename MemberTraits<decltype(Member)>::Owner;
    using M = typename MemberTraits<decltype(Member)>::Type;
    using Read = void (*)(void*, const nlohmann::json&, FieldReader&);
    using Write = nlohmann::json (*)(const void*, FieldWriter&);
    FieldInfo f;
    f.name = name;
    // With Member a template argument the lambda captures nothing and converts to a plain function
    // pointer. The cast gives std::function the same stored type for every field; without it each
    // lambda would bring its own wrapper.
    f.read = static_cast<Read>([](void* self, const nlohmann::json& value, FieldReader& reader) {
        Owner* owner = static_cast<Self*>(self);
        FieldCodec<M>::Read(owner->*Member, value, reader);
    });
    f.write = static_cast<Write>([](const void* self, FieldWriter& writer) {
        const Owner* owner = static_cast<const Self*>(self);
        return FieldCodec<M>::Write(owner->*Member, writer);
    });
    return f;
}

template <class T>
bool RegisterComponentType(const char* fullName, std::vector<FieldInfo> fields) {
    TypeInfo info;
    info.fullName = fullName;
    info.name = ShortTypeName(fullName);
    info.type = typeid(T);
    info.kind = TypeKind::Component;
    info.fields = std::move(fields);
    // The condition must be checked at compile time, since AddComponent<T> would otherwise be
    // instantiated for types that cannot be created this way.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.addComponent = [](GameObject& go) -> Component* { return &go.AddComponent<T>(); };
    // The result is the address of the T part, as the field functions expect for `self`.
    info.cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    return TypeRegistry::Register(std::move(info));
}

template <class T>
bool RegisterAssetType(const char* fullName, std::vector<FieldInfo> fields) {
    TypeInfo info;
    info.fullName = fullName;
    info.name = ShortTypeName(fullName);
    info.type = typeid(T);
    info.kind = TypeKind::Asset;
    info.fields = std::move(fields);
    // Only abstract types are left out here, so a concrete asset type without a usable default
    // constructor does not compile.
    if constexpr (!std::is_abstract_v<T>) info.createAsset = [] { return std::unique_ptr<Object>(new T()); };
    info.cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    return TypeRegistry::Register(std::move(info));
}

template <class T>
bool RegisterRecordType(const char* fullName, std::vector<FieldInfo> fields) {
    TypeInfo info;
    info.fullName = fullName;
    info.name = ShortTypeName(fullName);
    info.type = typeid(T);
    // Records get no factory and no cast: they are read in place, into storage the caller owns.
    info.kind = TypeKind::Record;
    info.fields = std::move(fields);
    return TypeRegistry::Register(std::move(info));
}

}  // namespace platform

// The second level lets __COUNTER__ expand to its number before the pasting. With one level, every
// registration in a source file would declare the same variable name.
#define DUNMERE_CONCAT_INNER(a, b) a##b
#define DUNMERE_CONCAT(a, b) DUNMERE_CONCAT_INNER(a, b)
// Relies on the `Self` alias that the registering macros declare, and uses the member's own name
// as the JSON key.
#define FIELD(member) ::platform::MakeFieldOf<Self, &Self::member>(#member)
#define FIELD_AS(name, member) ::platform::MakeFieldOf<Self, &Self::member>(name)
// The spelling of Type becomes the full name, so write it with its namespaces.
#define DUNMERE_COMPONENT(Type, ...)                                          \
    static const bool DUNMERE_CONCAT(dunmere_registered_, __COUNTER__) = [] { \
        using Self = Type;                                                    \
        return ::platform::RegisterComponentType<Self>(#Type, {__VA_ARGS__}); \
    }()
#define DUNMERE_ASSET(Type, ...)                                              \
    static const bool DUNMERE_CONCAT(dunmere_registered_, __COUNTER__) = [] { \
        using Self = Type;                                                    \
        return ::platform::RegisterAssetType<Self>(#Type, {__VA_ARGS__});     \
    }()
#define DUNMERE_RECORD(Type, ...)                                             \
    static const bool DUNMERE_CONCAT(dunmere_registered_, __COUNTER__) = [] { \
        using Self = Type;                                                    \
        return ::platform::RegisterRecordType<Self>(#Type, {__VA_ARGS__});    \
    }()

namespace platform {

template <class T, class E>
void FieldCodec<T, E>::Read(T& out, const nlohmann::json& v, FieldReader& r) {
    // Looked up when a value is read, not when the outer type registers, so nested and outer types
    // may register in either order.
    const TypeInfo* info = TypeRegistry::Of<T>();
    if (!info) {
        r.Error(std::string("no field table for type ") + typeid(T).name());
        return;
    }
    if (!v.is_object()) {
        r.Error(std::string("expected an object, found ") + JsonTypeName(v));
        return;
    }
    info->ReadFields(&out, v, r);
}

template <class T, class E>
nlohmann::json FieldCodec<T, E>::Write(const T& v, FieldWriter& w) {
    const TypeInfo* info = TypeRegistry::Of<T>();
    return info ? info->WriteFields(&v, w) : nlohmann::json();
}

template <class T>
void FieldCodec<Ref<T>>::Read(Ref<T>& out, const nlohmann::json& v, FieldReader& r) {
    // An explicit null clears the reference, whereas a key left out of the JSON never gets here
    // and keeps the member's present value.
    if (v.is_null()) {
        out.reset();
        return;
    }
    if constexpr (std::is_base_of_v<DataAsset, T>) {
        if (int id = 0; JsonInstanceId(v, id)) {
            out = Ref<T>(dynamic_cast<T*>(r.FindAssetInstance(id)));
            return;
        }
        const std::string* name = JsonText(v);
        if (!name) {
            r.Error(std::string("expected an asset name, found ") + JsonTypeName(v));
            return;
        }
        Object* asset = r.FindAsset(*name, typeid(T));
        if (!asset) {
            // The table only words the message; an unregistered T reads "no such asset named ...".
            // The reference keeps its old value.
            const TypeInfo* info = TypeRegistry::Of<T>();
            r.Error("no " + (info ? info->name : std::string("such")) + " asset named '" + *name + "'");
            return;
        }
        out = Ref<T>(dynamic_cast<T*>(asset));
    } else {
        // Holds `out` by reference: if the reader keeps this for later, the Ref must still exist
        // at the same address when it runs. False means either no object, with `out` untouched, or
        // no such component on it, with `out` emptied.
        auto assign = [&out](GameObject* go) -> bool {
            if (!go) return false;
            if constexpr (std::is_same_v<T, GameObject>) {
                out = Ref<T>(go);
                return true;
            } else {
                T* c = go->GetComponent<T>();
                out = Ref<T>(c);
                return c != nullptr;
            }
        };
        if (int id = 0; JsonInstanceId(v, id)) {
            if (!assign(r.FindInstance(id))) r.Error("referenced instance is gone");
            return;
        }
        const std::string* path = JsonText(v);
        if (!path) {
            r.Error(std::string("expected an object path, found ") + JsonTypeName(v));
            return;
        }
        r.DeferObjectRef(*path, assign);
    }
}

template <class T>
nlohmann::json FieldCodec<Ref<T>>::Write(const Ref<T>& v, FieldWriter& w) {
    T* p = v.get();
    // An empty reference is written as null, which Read turns back into an empty one.
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<DataAsset, T>) {
        return w.AssetRef(p);
    } else if constexpr (std::is_same_v<T, GameObject>) {
        return w.ObjectRef(p);
    } else {
        // A component is stored as its game object, and Read gets it back with GetComponent<T>;
        // which of several components of one type was meant is not recorded.
        return w.ObjectRef(&p->gameObject());
    }
}

}  // namespace platform
