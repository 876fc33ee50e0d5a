/*
 * Turns a content folder's JSON into named prefabs and data assets, and builds scene files from it
 * on request. Load reads prefabs first, then assets in two passes: one creates every object and
 * its name entry, the next fills in fields, so references can point forward. Lookups go from
 * byName_ to an index into assets_, which owns the objects. Problems are collected as text with
 * file and path while the rest continues; Check adds trial builds of scenes and prefabs, then the
 * registered validators.
 */
#include "platform/core/ContentDatabase.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// A function-local static is constructed on first use, so AddValidator also works from static
// initializers in other source files, whatever order they run in.
std::vector<std::pair<std::string, ContentDatabase::Validator>>& Validators() {
    static std::vector<std::pair<std::string, ContentDatabase::Validator>> v;
    return v;
}

// Lists the .json files below a folder, subfolders included. A missing folder gives an empty list
// and not an error, so a content root may lack any of its subfolders; an iteration error ends the
// walk with what was found so far.
std::vector<fs::path> JsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path());
    std::sort(out.begin(), out.end());  // a stable order makes loads and reports reproducible
    return out;
}

// Reads asset fields; references to other assets resolve through the database.
class AssetReader : public FieldReader {
public:
    AssetReader(std::string file, const ContentDatabase& db) : file_(std::move(file)), db_(db) {}
    void Error(const std::string& message) override { errors.push_back(file_ + ": " + PathText() + ": " + message); }
    // Called while fields are being read, when every asset object exists but some may not have
    // their own fields yet.
    Object* FindAsset(std::string_view name, std::type_index type) override { return db_.FindAsset(name, type); }

private:
    std::string file_;
    const ContentDatabase& db_;
};

}  // namespace

ContentDatabase::~ContentDatabase() = default;

// Parser exceptions are turned into a message here, so callers only test the optional. The message
// carries no file name; callers put it in front.
std::optional<nlohmann::json> ContentDatabase::ParseFile(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string("is not valid JSON: ") + e.what();
        return std::nullopt;
    }
}

// generic_string gives forward slashes on every platform. A file with no relative path to the root
// keeps its full path.
std::string ContentDatabase::RelativeName(const fs::path& file) const {
    std::error_code ec;
    fs::path rel = fs::relative(file, root_, ec);
    return ec || rel.empty() ? file.string() : rel.generic_string();
}

// The log call comes first because the message is moved away into errors_ afterwards.
void ContentDatabase::Report(std::string message) {
    Debug::LogError("Content: " + message);
    errors_.push_back(std::move(message));
}

// Loading again destroys all earlier assets, so pointers from previous lookups must not be kept
// across it.
bool ContentDatabase::Load(const fs::path& root) {
    root_ = root;
    assets_.clear();
    byName_.clear();
    errors_.clear();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Report(root.string() + ": content folder not found");
        return false;
    }
    LoadPrefabs();
    LoadAssets();
    return errors_.empty();
}

void ContentDatabase::LoadPrefabs() {
    for (const fs::path& file : JsonFiles(root_ / "prefabs")) {
        std::string name = RelativeName(file), error;
        auto doc = ParseFile(file, error);
        if (!doc) {
            Report(name + ": " + error);
            continue;
        }
        auto prefab = std::make_unique<Prefab>();
        // The name is the bare file stem: prefabs/ui/Button.json becomes "Button". Subfolders
        // therefore do not separate names, and two such files collide.
        prefab->SetName(file.stem().string());
        prefab->description = std::move(*doc);
        prefab->file = name;
        // Files come in sorted path order, so the first path keeps the name and the later prefab
        // is dropped.
        if (FindPrefab(prefab->name())) {
            Report(name + ": a prefab named '" + prefab->name() + "' already exists");
            continue;
        }
        // The entry takes assets_.size() as its index, so it must be added before the push_back
        // that fills that position.
        byName_.emplace(prefab->name(), assets_.size());
        assets_.push_back({std::move(prefab), typeid(Prefab), name});
    }
}

void ContentDatabase::LoadAssets() {
    // Holds what the second pass needs. The asset is kept by index because assets_ may reallocate
    // while the first pass is still appending.
    struct Pending {
        std::size_t index;
        nlohmann::json desc;
        std::string where;
        const TypeInfo* info;
    };
    std::vector<Pending> pending;
    // First every asset exists, so assets can reference each other in any order.
    for (const fs::path& file : JsonFiles(root_ / "data")) {
        std::string fileName = RelativeName(file), error;
        auto doc = ParseFile(file, error);
        if (!doc) {
            Report(fileName + ": " + error);
            continue;
        }
        // A file is either one asset or an object with an "assets" list. The first string stays
        // empty for a single asset, which later decides both the message path and the name
        // fallback.
        std::vector<std::pair<std::string, nlohmann::json>> descs;
        if (doc->is_object() && doc->contains("assets")) {
            const auto& list = (*doc)["assets"];
            if (!list.is_array()) {
                Report(fileName + ": assets: expected a list");
                continue;
            }
            for (std::size_t i = 0; i < list.size(); ++i)
                descs.emplace_back("assets[" + std::to_string(i) + "]", list[i]);
        } else {
            descs.emplace_back("", *doc);
        }
        for (auto& [where, desc] : descs) {
            std::string at = fileName + (where.empty() ? "" : ": " + where);
            if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
                Report(at + ": an asset needs a \"type\"");
                continue;
            }
            const TypeInfo* info = TypeRegistry::Find(desc["type"].get<std::string>());
            if (!info || info->kind != TypeKind::Asset || !info->createAsset) {
                Report(at + ": type: unknown data asset type '" + desc["type"].get<std::string>() + "'");
                continue;
            }
            // Only a single-asset file may leave out the name: data/Sword.json then gives "Sword".
            // A list entry has no such fallback, since its siblings would share it.
            std::string name = desc.value("name", where.empty() ? file.stem().string() : std::string());
            if (name.empty()) {
                Report(at + ": an asset in a list needs a \"name\"");
                continue;
            }
            // Names need to be unique only within one type. A duplicate is reported but still
            // stored; equal keys keep insertion order, so an exact-type lookup returns the earlier
            // one.
            for (auto [lo, hi] = byName_.equal_range(name); lo != hi; ++lo)
                if (assets_[lo->second].type == info->type)
                    Report(at + ": a " + info->name + " named '" + name + "' already exists");
            std::unique_ptr<Object> obj = info->createAsset();
            obj->SetName(name);
            byName_.emplace(name, assets_.size());
            pending.push_back({assets_.size(), desc, at, info});
            assets_.push_back({std::move(obj), info->type, fileName});
        }
    }
    // Second pass: all names are now registered, so a reference resolves even to an asset from a
    // later file.
    for (auto& p : pending) {
        nlohmann::json fields = p.desc;
        // The name was already applied when the object was created, so it is not offered to the
        // reader as a field.
        fields.erase("name");
        AssetReader reader(p.where, *this);
        p.info->ReadFields(p.info->cast(assets_[p.index].object.get()), fields, reader);
        for (auto& e : reader.errors) Report(e);
    }
    // A separate loop, so that OnLoaded can rely on the fields of every other asset having been
    // read.
    for (auto& p : pending)
        if (auto* so = dynamic_cast<DataAsset*>(assets_[p.index].object.get())) so->OnLoaded();
}

const Prefab* ContentDatabase::FindPrefab(std::string_view name) const {
    return dynamic_cast<const Prefab*>(FindAsset(name, typeid(Prefab)));
}

// Walks the assets sharing the name in insertion order and returns the first that fits, by exact
// type, by registered cast or by a general base. An exact match further on does not take
// precedence over an earlier derived one.
Object* ContentDatabase::FindAsset(std::string_view name, std::type_index type) const {
    const TypeInfo* wanted = TypeRegistry::Find(type);
    for (auto [lo, hi] = byName_.equal_range(name); lo != hi; ++lo) {
        const Asset& a = assets_[lo->second];
        if (a.type == type) return a.object.get();
        // An asset of a derived type answers for its base.
        if (wanted && wanted->cast && wanted->cast(a.object.get())) return a.object.get();
        // These two general bases accept whatever asset has the name, without needing a registered
        // cast.
        if (type == typeid(DataAsset) || type == typeid(Object)) return a.object.get();
    }
    return nullptr;
}

bool ContentDatabase::BuildSceneFile(const fs::path& file, std::vector<std::string>& errors) {
    std::string fileName = RelativeName(file), error;
    auto doc = ParseFile(file, error);
    if (!doc) {
        errors.push_back(fileName + ": " + error);
        return false;
    }
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        errors.push_back(fileName + ": expected { \"objects\": [ ... ] }");
        return false;
    }
    ObjectBuilder builder(fileName, this);
    const auto& objects = (*doc)["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Adds the object's name to its index, giving for example "objects[0](Player)" in
        // messages, so an entry can be found without counting.
        std::string seg = "objects[" + std::to_string(i) + "]";
        if (objects[i].is_object() && objects[i].contains("name") && objects[i]["name"].is_string())
            seg += "(" + objects[i]["name"].get<std::string>() + ")";
        PathScope scope(builder, seg);
        builder.Build(objects[i], nullptr, true);
    }
    // Waits until all objects are built, so an object can refer to one listed after it.
    builder.ResolveReferences();
    errors.insert(errors.end(), builder.errors.begin(), builder.errors.end());
    return builder.errors.empty();
}

// Build errors are logged but not added to errors_, which keeps only what Load found.
bool ContentDatabase::BuildScene(const std::string& name, Scene&) {
    std::vector<std::string> errors;
    bool ok = BuildSceneFile(root_ / "scenes" / (name + ".json"), errors);
    for (auto& e : errors) Debug::LogError("Scene '" + name + "': " + e);
    return ok;
}

std::vector<std::string> ContentDatabase::Check() {
    std::vector<std::string> all = errors_;
    // Build every prefab and scene into a scratch context without waking anything: no game code runs.
    for (const fs::path& file : JsonFiles(root_ / "scenes")) {
        // Constructing a context makes it current and destroying it restores the previous one, so
        // each file is built in its own scene and the caller's context comes back after every
        // iteration.
        EngineContext scratch;
        scratch.scene().BeginBuild();
        BuildSceneFile(file, all);
    }
    for (auto& a : assets_) {
        auto* prefab = dynamic_cast<Prefab*>(a.object.get());
        if (!prefab) continue;
        EngineContext scratch;
        scratch.scene().BeginBuild();
        ObjectBuilder builder(prefab->file, this);
        builder.Build(prefab->description, nullptr, false);
        builder.ResolveReferences();
        all.insert(all.end(), builder.errors.begin(), builder.errors.end());
    }
    // Validators run last and append to the same list, after the load and build problems.
    for (auto& [name, validator] : Validators()) validator(*this, all);
    return all;
}

// The constant result lets a namespace-scope variable register a validator through its
// initializer.
bool ContentDatabase::AddValidator(std::string name, Validator validator) {
    Validators().emplace_back(std::move(name), std::move(validator));
    return true;
}

}  // namespace platform
