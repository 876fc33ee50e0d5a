#pragma once
// The authored content of a content folder: data assets (data/*.json), prefabs (prefabs/*.json) and scenes
// (scenes/*.json), all JSON with comments allowed. Bad content is reported with the file and the path inside it,
// never a crash; `Check` validates everything without running game code.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/DataAsset.h"
#include "platform/core/Prefab.h"

namespace platform {

class Scene;

class ContentDatabase {
public:
    ContentDatabase() = default;
    ~ContentDatabase();

    // Reads every data asset and prefab under `root`. False when any problem was found (see errors()); what could
    // be read is still usable.
    bool Load(const std::filesystem::path& root);
    const std::filesystem::path& root() const { return root_; }

    // Builds the scene file scenes/<name>.json into `scene` (which the caller has put into build mode).
    bool BuildScene(const std::string& name, Scene& scene);

    const Prefab* FindPrefab(std::string_view name) const;
    Object* FindAsset(std::string_view name, std::type_index type) const;
    template <class T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(FindAsset(name, typeid(T)));
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (auto& a : assets_)
            if (auto* t = dynamic_cast<T*>(a.object.get())) out.push_back(t);
        return out;
    }

    // Everything wrong with the content: files, assets, prefabs, every scene, and the registered validators.
    std::vector<std::string> Check();
    const std::vector<std::string>& errors() const { return errors_; }

    // Content rules of higher layers (unique indexes, list lengths), run by Check.
    using Validator = std::function<void(const ContentDatabase&, std::vector<std::string>& errors)>;
    static bool AddValidator(std::string name, Validator validator);

    // Parses a JSON file with comments; nullopt and a message on failure.
    static std::optional<nlohmann::json> ParseFile(const std::filesystem::path& file, std::string& error);
    // The relative name used in messages ("scenes/GameScene.json").
    std::string RelativeName(const std::filesystem::path& file) const;

private:
    struct Asset {
        std::unique_ptr<Object> object;
        std::type_index type = typeid(void);
        std::string file;
    };
    void LoadAssets();
    bool BuildSceneFile(const std::filesystem::path& file, std::vector<std::string>& errors);
    void LoadPrefabs();
    void Report(std::string message);

    std::filesystem::path root_;
    std::vector<Asset> assets_;
    std::multimap<std::string, std::size_t, std::less<>> byName_;
    std::vector<std::string> errors_;
};

}  // namespace platform
