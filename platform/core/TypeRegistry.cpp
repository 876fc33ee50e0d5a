#include "platform/core/TypeRegistry.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::multimap<std::string, TypeInfo*, std::less<>> byShortName;
    std::map<std::string, TypeInfo*, std::less<>> byFullName;
    // What Find answers for each name, full or short, worked out at registration: content names a type for every
    // component it builds. An ambiguous short name answers null.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName;
};
// Registration happens during static initialisation, before any engine context exists.
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

std::string ShortTypeName(std::string_view fullName) {
    auto pos = fullName.rfind("::");
    return std::string(pos == std::string_view::npos ? fullName : fullName.substr(pos + 2));
}

bool TypeRegistry::Register(TypeInfo info) {
    Registry& r = R();
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* p = owned.get();
    r.types.push_back(std::move(owned));
    r.byType[p->type] = p;
    r.byShortName.emplace(p->name, p);
    r.byFullName[p->fullName] = p;
    // A full name wins over a short one; a short name stands for its type while it is the only one so named.
    r.byName[p->fullName] = p;
    if (!r.byFullName.contains(p->name)) r.byName[p->name] = r.byShortName.count(p->name) == 1 ? p : nullptr;
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    const Registry& r = R();
    const auto it = r.byName.find(name);  // ambiguous short names answer null: content must use the full name
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Registry& r = R();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : R().types) out.push_back(t.get());
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

void TypeInfo::ReadFields(void* self, const nlohmann::json& object, FieldReader& reader) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;  // the type tag of the surrounding description
        const FieldInfo* f = FindField(key);
        if (!f && key == "enabled" && kind == TypeKind::Component)
            continue;  // the component's flag, read by the builder
        PathScope scope(reader, key);
        if (!f) {
            reader.Error("unknown field of " + name);
            continue;
        }
        f->read(self, it.value(), reader);
    }
}

nlohmann::json TypeInfo::WriteFields(const void* self, FieldWriter& writer) const {
    nlohmann::json o = nlohmann::json::object();
    for (const FieldInfo& f : fields) o[f.name] = f.write(self, writer);
    return o;
}

}  // namespace platform
