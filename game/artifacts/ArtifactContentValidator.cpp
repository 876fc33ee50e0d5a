/*
 * Each check builds content into a scratch scene and inspects the resulting components, so the
 * rules see what the object builder produces and not the raw description. Findings are appended to
 * the caller's list as text that starts with the file concerned, and one bad item does not stop
 * the checks on the next. The templates come first, then the player and the scene, all in the same
 * scratch context. BuildPrefab relies on that context being current and in build mode, which Check
 * sets up.
 */
#include "game/artifacts/ArtifactContentValidator.h"

#include <set>

#include "game/artifacts/ArtifactCollector.h"
#include "game/artifacts/Backpack.h"
#include "game/artifacts/CollectableArtifact.h"
#include "game/artifacts/MapArtifactControl.h"
#include "game/foundation/MapDataScriptable.h"
#include "game/foundation/MapInfo.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/EngineContext.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

namespace dunmere {

namespace {

// Builds a prefab in the current (scratch, building) scene without waking it.
platform::GameObject* BuildPrefab(const platform::ContentDatabase& db, const platform::Prefab& prefab) {
    // The builder takes a non-const database, hence the cast.
    platform::ObjectBuilder builder(prefab.file, const_cast<platform::ContentDatabase*>(&db));
    platform::GameObject* root = builder.Build(prefab.description, nullptr, false);
    // Done once the whole hierarchy exists, because a reference may point at an object built
    // later. The checks read such references, for example coll and skinnedMesh.
    builder.ResolveReferences();
    return root;
}

// Without the component the check ends early, since a later rule reads its fields. The other rules
// are independent, so one template can report several errors at once.
void CheckTemplate(const platform::ContentDatabase& db, const platform::Prefab& prefab,
                   std::vector<std::string>& errors) {
    const std::string at = prefab.file + ": ";
    platform::GameObject* root = BuildPrefab(db, prefab);
    if (!root) return;  // reported by the database
    auto* artifact = root->GetComponent<CollectableArtifact>();
    if (!artifact) {
        errors.push_back(at + "the artifact template has no CollectableArtifact on its root");
        return;
    }
    // ArtifactCollector tests the tag of the collider that touches it, so the tag and the trigger
    // collider are both required on the root.
    if (!root->CompareTag(CollectableArtifact::CollectableTag))
        errors.push_back(at + "the artifact template is not tagged \"" + CollectableArtifact::CollectableTag +
                         "\", so the player cannot pick it up");
    auto* own = root->GetComponent<platform::Collider>();
    // The coll field is compared only once the root has a proper trigger; a field left unset is
    // accepted.
    if (!own || !own->isTrigger)
        errors.push_back(at + "the artifact template has no trigger collider on its root");
    else if (artifact->coll && artifact->coll.get() != own)
        errors.push_back(at + "CollectableArtifact.coll is not the root's own collider");
    std::vector<platform::Renderer*> renderers;
    // The true argument counts renderers on inactive children as well.
    root->GetComponentsInChildren(renderers, true);
    if (renderers.empty()) errors.push_back(at + "the artifact template has no renderer to outline");
}

void CheckPlayer(const platform::ContentDatabase& db, std::vector<std::string>& errors) {
    const platform::Prefab* prefab = db.FindPrefab(ArtifactContentValidator::PlayerPrefab);
    if (!prefab) return;  // the world's own rules need the player
    const std::string at = prefab->file + ": ";
    platform::GameObject* root = BuildPrefab(db, *prefab);
    if (!root) return;
    // A missing collector is reported and the check goes on; a missing backpack ends it, because
    // the remaining rules read the backpack.
    if (!root->GetComponent<ArtifactCollector>())
        errors.push_back(at + "the player has no ArtifactCollector on its root, so it picks up no artifact");
    Backpack* bag = root->GetComponentInChildren<Backpack>(true);
    if (!bag) {
        errors.push_back(at + "the player has no Backpack");
        return;
    }
    if (!bag->skinnedMesh)
        errors.push_back(at + "Backpack.skinnedMesh is not set");
    else if (bag->skinnedMesh->sharedMesh().blendShapeCount() < 1)  // a stand-in primitive would never swell
        errors.push_back(at + "the backpack's mesh has no blend shape to swell");
    // Each empty slot gets its own error with its index: if the second of three is unset, the text
    // names InBagObjArr[1]. An array without slots passes.
    for (std::size_t i = 0; i < bag->InBagObjArr.size(); ++i)
        if (!bag->InBagObjArr[i]) errors.push_back(at + "Backpack.InBagObjArr[" + std::to_string(i) + "] is empty");
}

void CheckScene(const platform::ContentDatabase& db, std::vector<std::string>& errors) {
    const std::string file = std::string("scenes/") + ArtifactContentValidator::SceneName + ".json";
    std::string parseError;
    auto doc = platform::ContentDatabase::ParseFile(db.root() / file, parseError);
    // A scene that cannot be parsed or has no objects array adds no error here. The object test
    // comes before the key lookups, which need an object.
    if (!doc || !doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) return;
    platform::ObjectBuilder builder(file, const_cast<platform::ContentDatabase*>(&db));
    // One builder takes all top-level objects before references are resolved, so that objects can
    // refer to each other across the scene.
    for (const auto& object : (*doc)["objects"]) builder.Build(object, nullptr, true);
    builder.ResolveReferences();
    // The templates and the player built earlier are in this scene too; looking for MapInfo picks
    // out the maps.
    for (auto& go : platform::EngineContext::Current().scene().objects()) {
        if (!go->GetComponent<MapInfo>()) continue;
        const auto* control = go->GetComponent<MapArtifactControl>();
        const std::string where = file + ": " + go->name() + ": ";
        if (!control)
            errors.push_back(where + "the map has no MapArtifactControl beside its MapInfo");
        else if (!(control->SpawnRadius > 0))
            errors.push_back(where + "MapArtifactControl.SpawnRadius must be above 0");
    }
}

}  // namespace

void ArtifactContentValidator::Check(const platform::ContentDatabase& db, std::vector<std::string>& errors) {
    // Built in a scratch context that never wakes them: no game code runs.
    platform::EngineContext scratch;
    scratch.scene().BeginBuild();
    // Maps may share a template. The set makes sure each one is built and reported once, and empty
    // list entries are skipped.
    std::set<const platform::Prefab*> checked;
    for (const MapDataScriptable* map : db.All<MapDataScriptable>())
        for (const auto& t : map->ArtifactList)
            if (t && checked.insert(t.get()).second) CheckTemplate(db, *t, errors);
    CheckPlayer(db, errors);
    CheckScene(db, errors);
}

}  // namespace dunmere

// The initialiser of this constant does the registering, before the program's own code asks for a
// check; the value itself is not used.
static const bool kArtifactContentRules =
    platform::ContentDatabase::AddValidator("dunmere artifacts", &dunmere::ArtifactContentValidator::Check);
