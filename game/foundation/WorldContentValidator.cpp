/*
 * Checks the game's authored content and appends a message for each broken rule instead of
 * stopping at the first, so one run can list many problems. The asset rules look at records,
 * contents and maps on their own; the scene rules then build the game's scene without waking it
 * and look at how its objects are wired together. Within the scene part the order matters: objects
 * are built, references are resolved, and only then are components collected. The dig-grid loop
 * also gathers the cheapest first-map price, which the last rule compares with the starting coins.
 */
#include "game/foundation/WorldContentValidator.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <typeindex>

#include "game/digging/DigArea.h"
#include "game/digging/DigableCube.h"
#include "game/economy/CoinThrower.h"
#include "game/foundation/ContentBounds.h"
#include "game/foundation/ContentScriptableBase.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/GameManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/MapDataScriptable.h"
#include "game/foundation/MapInfo.h"
#include "game/foundation/SpawnManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/HelperData.h"
#include "game/npc/Tourist.h"
#include "game/npc/TouristCoinData.h"
#include "game/npc/TouristManager.h"
#include "game/npc/WayPoint.h"
#include "game/player/CameraController.h"
#include "game/ui/TutorialGateRules.h"
#include "game/ui/UIGamePlay.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UIContentProgressColors.h"
#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/EngineContext.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavModifier.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace dunmere {

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Searches the name table for the value; one that is not in the table is shown as its number, so 7
// reads "7".
std::string UpgradeTypeName(UpgradeContentType type) {
    using Names = platform::EnumNames<UpgradeContentType>;
    for (std::size_t i = 0; i < Names::count; ++i)
        if (Names::names[i].second == type) return Names::names[i].first;
    return std::to_string(static_cast<int>(type));
}

// The registered short name of an object's type ("UpgradeContentScriptable").
std::string TypeNameOf(const platform::Object& o) {
    // typeid on a reference gives the type of the actual object, so an asset held through a
    // ContentScriptableBase pointer is still reported under its own class. A type that is not
    // registered reads "asset".
    const platform::TypeInfo* info = platform::TypeRegistry::Find(std::type_index(typeid(o)));
    return info ? info->name : std::string("asset");
}

// The path of a scene object from its root ("World/Map0/Sites/Site2").
std::string PathOf(const platform::GameObject& go) {
    // Built from the leaf upwards by putting each parent in front: "Site2", then "Sites/Site2",
    // and so on until a transform has no parent.
    std::string path = go.name();
    for (const platform::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Collects the components of type T over all objects of the scene. The result holds plain pointers
// into that scene, so it must not outlive it.
template <class T>
std::vector<T*> SceneComponents(platform::Scene& scene) {
    // The same vector is handed to every object, so the matches of one object are added after
    // those of the ones before.
    std::vector<T*> out;
    for (auto& go : scene.objects()) go->GetComponents<T>(out);
    return out;
}

// Reports every value that more than one asset uses.
template <class T, class Key, class KeyOf>
void RequireUnique(const std::vector<T*>& assets, KeyOf keyOf, const std::string& what, const std::string& why,
                   std::vector<std::string>& errors) {
    // Maps each key to the first asset that used it. The key type is named by the caller, since it
    // cannot be deduced from the arguments.
    std::map<Key, const T*> seen;
    for (const T* a : assets) {
        // emplace leaves an existing entry alone, so with three assets on Index 4 the second and
        // the third are each reported against the first.
        auto [it, fresh] = seen.emplace(keyOf(*a), a);
        if (!fresh)
            errors.push_back(TypeNameOf(*a) + " " + Quote(a->name()) + ": " + what + " is also used by " +
                             Quote(it->second->name()) + " (" + why + ")");
    }
}

}  // namespace

// Both halves run whatever the first one finds; they share only the error list.
void WorldContentValidator::Check(const platform::ContentDatabase& db, std::vector<std::string>& errors) {
    CheckAssets(db, errors);
    CheckScene(db, errors);
}

void WorldContentValidator::CheckAssets(const platform::ContentDatabase& db, std::vector<std::string>& errors) {
    // Unlock records: their Index keys the stored price and unlock flag of a holder.
    auto records = db.All<UnlockBuildingScriptable>();
    // Two records with one Index would share a single stored price and unlock flag, so buying one
    // holder would change the other.
    RequireUnique<UnlockBuildingScriptable, int>(
        records, [](const UnlockBuildingScriptable& r) { return r.Index; }, "its Index",
        "indexes key the stored state of holders and must be unique", errors);
    for (const auto* r : records) {
        const std::string at = "UnlockBuildingScriptable " + Quote(r->name()) + ": ";
        if (r->Name.empty()) errors.push_back(at + "Name is empty");
        // Zero is accepted here, so a holder may cost nothing.
        if (r->DefaultUnlockAmount < 0) errors.push_back(at + "DefaultUnlockAmount is negative");
        if (r->IncomeCurrency < 0) errors.push_back(at + "IncomeCurrency is negative");
    }

    // Contents (upgrades, souvenirs): ContentName keys the stored level.
    auto contents = db.All<ContentScriptableBase>();
    // This list is typed on the common base class, so the rules below hold for each kind of
    // content alike.
    for (const auto* c : contents) {
        const std::string at = TypeNameOf(*c) + " " + Quote(c->name()) + ": ";
        if (c->ContentName.empty()) errors.push_back(at + "ContentName is empty");
        // Written as a negated comparison so that a floating-point NaN fails as well; a plain test
        // for 0 or less would let it through.
        if (!(c->ValueMultiplier > 0)) errors.push_back(at + "ValueMultiplier must be above 0");
        if (!(c->UpgradeMultiplier > 0)) errors.push_back(at + "UpgradeMultiplier must be above 0");
        if (c->DefaultUpgradeAmount < 0) errors.push_back(at + "DefaultUpgradeAmount is negative");
    }
    // Uniqueness spans the kinds: an upgrade and a souvenir with the same ContentName clash. Two
    // contents with empty names are reported here too, besides the message for the empty name.
    RequireUnique<ContentScriptableBase, std::string>(
        contents, [](const ContentScriptableBase& c) { return c.ContentName; }, "its ContentName",
        "content names key the stored level and must be unique over all contents", errors);

    // Maps: numbered 0, 1, 2, ... with their artifacts, grid materials and bridges.
    auto maps = db.All<MapDataScriptable>();
    RequireUnique<MapDataScriptable, int>(
        maps, [](const MapDataScriptable& m) { return m.Index; }, "its Index", "maps are found by index", errors);
    // The highest index marks the last map for the bridge rules below. It stays -1 when there are
    // no maps, and the loop that uses it then does nothing.
    int highest = -1;
    for (const auto* m : maps) highest = std::max(highest, m->Index);
    for (const auto* m : maps) {
        const std::string at = "MapDataScriptable " + Quote(m->name()) + ": ";
        // Together with the uniqueness rule this forces the indexes to be exactly 0 to n - 1. With
        // three maps numbered 0, 1 and 3, map 3 is reported because 3 is not below the count.
        if (m->Index < 0 || m->Index >= static_cast<int>(maps.size()))
            errors.push_back(at + "Index " + std::to_string(m->Index) + " leaves a gap: maps are numbered from 0 to " +
                             std::to_string(maps.size() - 1));
        int artifacts = 0;
        // Counts the filled entries only. The test after it compares this count with the list's
        // size as well as with the minimum, so a single empty slot fails even when enough
        // artifacts remain.
        for (const auto& a : m->ArtifactList) artifacts += a ? 1 : 0;
        if (artifacts < MinArtifactTemplates || artifacts != static_cast<int>(m->ArtifactList.size()))
            errors.push_back(at + "ArtifactList needs at least " + std::to_string(MinArtifactTemplates) +
                             " artifact templates and no empty entries (has " + std::to_string(artifacts) + " of " +
                             std::to_string(m->ArtifactList.size()) + ")");
        // Both material lists go through the same two tests, held by pointer so that neither is
        // copied. Whether they are long enough depends on the grid, so that is tested with each
        // DigArea in CheckScene.
        for (auto [list, label] :
             {std::pair{&m->DCGroundMatList, "DCGroundMatList"}, std::pair{&m->DCBedRockMatList, "DCBedRockMatList"}}) {
            if (list->empty()) errors.push_back(at + label + " is empty");
            for (std::size_t i = 0; i < list->size(); ++i)
                if (!(*list)[i]) errors.push_back(at + label + "[" + std::to_string(i) + "] is empty");
        }
        // The last map is the one with the highest index, not the last in the list. With maps 0, 1
        // and 2, maps 0 and 1 need a bridge and map 2 must have none.
        if (m->Index < highest && !m->BridgeTemplate)
            errors.push_back(at + "BridgeTemplate is missing: every map but the last has a bridge to the next");
        if (m->Index == highest && m->BridgeTemplate)
            errors.push_back(at + "BridgeTemplate is set on the last map, which has no map after it");
    }

    auto coins = db.All<TouristCoinData>();
    RequireUnique<TouristCoinData, int>(
        coins, [](const TouristCoinData& c) { return c.Index; }, "its Index", "it keys the stored coin level", errors);
    auto helpers = db.All<HelperData>();
    RequireUnique<HelperData, int>(
        helpers, [](const HelperData& h) { return h.HelperId; }, "its HelperId", "it keys the stored hire level",
        errors);
    // The amount may be 0 but the multiplier may not; the negated comparison also catches a
    // floating-point NaN.
    for (const auto* h : helpers)
        if (!(h->UpgradeMultiplier > 0) || h->UpgradeAmount < 0)
            errors.push_back("HelperData " + Quote(h->name()) +
                             ": UpgradeAmount must be 0 or more and UpgradeMultiplier above 0");
    for (const auto* c : db.All<UIContentProgressColors>())
        if (c->ProgressColorPerPage.empty())
            errors.push_back("UIContentProgressColors " + Quote(c->name()) + ": ProgressColorPerPage is empty");
}

void WorldContentValidator::CheckScene(const platform::ContentDatabase& db, std::vector<std::string>& errors) {
    const std::string file = std::string("scenes/") + SceneName + ".json";
    std::string parseError;
    // Without a parsed document there is nothing to build, so this one message ends the scene
    // rules.
    auto doc = platform::ContentDatabase::ParseFile(db.root() / file, parseError);
    if (!doc) {
        errors.push_back(file + ": the game's scene " + parseError);
        return;
    }
    // Leaves quietly, since the loop that builds the objects needs an array to walk.
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) return;  // reported by Check

    // The scene's objects in a scratch context, not woken: no game code runs. Building problems (unknown types,
    // dangling references) are Check's own report; these rules look at what was built.
    platform::EngineContext scratch;
    platform::Scene& scene = scratch.scene();
    scene.BeginBuild();
    auto* database = const_cast<platform::ContentDatabase*>(&db);
    platform::ObjectBuilder builder(file, database);
    // Only top-level entries are passed here, with no parent.
    for (const auto& object : (*doc)["objects"]) builder.Build(object, nullptr, true);
    // Has to wait until all objects are built, because one object may refer to another that stands
    // later in the file. The rules below follow such references and would find them unset.
    builder.ResolveReferences();
    const std::string at = file + ": ";

    // Scene singletons: a second one would remove itself at start, which is never what the author meant.
    auto single = [&](std::size_t count, const char* type, bool required) {
        // The count decides both cases: two or more is an error for any type, while none is an
        // error only where the type is required. A scene without a LevelManager therefore passes.
        if (count > 1) errors.push_back(at + "more than one " + type + " (" + std::to_string(count) + ")");
        if (required && count == 0) errors.push_back(at + "no " + type);
    };
    single(SceneComponents<GameManager>(scene).size(), "GameManager", true);
    single(SceneComponents<LevelManager>(scene).size(), "LevelManager", false);
    single(SceneComponents<SpawnManager>(scene).size(), "SpawnManager", true);
    // The list is kept, not just counted, because the map rules below go through each manager's
    // MapList.
    auto gameplay = SceneComponents<GamePlayManager>(scene);
    single(gameplay.size(), "GamePlayManager", true);
    auto upgrades = SceneComponents<UpgradeManager>(scene);
    single(upgrades.size(), "UpgradeManager", true);

    for (auto* u : upgrades)
        for (auto type : {UpgradeContentType::ArtifactIncome, UpgradeContentType::PlayerSpeed,
                          UpgradeContentType::TNTExplosionRange}) {
            // Empty slots are skipped, as in UpgradeManager::GetValue. A type missing here would
            // make that method log an error and return 0 in play.
            const bool found =
                std::any_of(u->UpgradeContentScriptableList.begin(), u->UpgradeContentScriptableList.end(),
                            [&](const auto& c) { return c && c->Type == type; });
            if (!found)
                errors.push_back(at + PathOf(u->gameObject()) + ": UpgradeManager has no upgrade content of type " +
                                 UpgradeTypeName(type));
        }

    // Maps: listed by index in the game flow, each with its points, data and ground of area "Map".
    auto mapInfos = SceneComponents<MapInfo>(scene);
    // The area number is looked up by name once, then compared with each modifier below.
    const int mapArea = platform::Navigation::GetAreaFromName("Map");
    for (auto* m : mapInfos) {
        const std::string where = at + PathOf(m->gameObject()) + ": ";
        if (!m->MapData) errors.push_back(where + "MapInfo has no MapData");
        if (!m->PlayerStartPoint) errors.push_back(where + "MapInfo has no PlayerStartPoint");
        if (!m->TownPoint) errors.push_back(where + "MapInfo has no TownPoint");
        if (!m->MapCenterPoint) errors.push_back(where + "MapInfo has no MapCenterPoint");
        std::vector<platform::Collider*> colliders;
        m->gameObject().GetComponentsInChildren<platform::Collider>(colliders, true);
        const bool hasGround = std::any_of(colliders.begin(), colliders.end(), [&](platform::Collider* c) {
            // A trigger does not count as ground, whatever its area.
            if (c->isTrigger) return false;
            // Climbs from the collider through its parents, and the first NavModifier met decides.
            // If the collider's own object overrides the area to something else, a "Map" modifier
            // further up does not help; if no modifier is met, the collider is not map ground.
            for (const platform::Transform* t = &c->transform(); t; t = t->parent())
                if (auto* mod = t->gameObject().GetComponent<platform::NavModifier>())
                    return mod->overrideArea && mod->area == mapArea;
            return false;
        });
        if (!hasGround) errors.push_back(where + "the map has no ground of navigation area \"Map\"");
    }
    for (auto* g : gameplay) {
        const std::string where = at + PathOf(g->gameObject()) + ": GamePlayManager: ";
        if (!g->surface) errors.push_back(where + "surface (the world's walkable surface) is not set");
        // Remembers which maps the list names, so that maps present in the scene but left out can
        // be reported afterwards.
        std::set<const MapInfo*> listed;
        for (std::size_t i = 0; i < g->MapList.size(); ++i) {
            const MapInfo* m = g->MapList[i].get();
            if (!m) {
                errors.push_back(where + "MapList[" + std::to_string(i) + "] is empty");
                continue;
            }
            // Recorded before the index is tested, so a map in the wrong slot is reported for its
            // position and not also as unlisted.
            listed.insert(m);
            // The slot number has to equal the map's own index: a map with Index 2 in slot 1 is
            // reported. A map without data is skipped here, having been reported above.
            if (m->MapData && m->MapData->Index != static_cast<int>(i))
                errors.push_back(where + "MapList[" + std::to_string(i) + "] is " + Quote(PathOf(m->gameObject())) +
                                 " whose map data has Index " + std::to_string(m->MapData->Index) +
                                 " (maps are listed by index)");
        }
        for (auto* m : mapInfos)
            if (!listed.count(m)) errors.push_back(where + "MapList does not list " + Quote(PathOf(m->gameObject())));
    }

    // Holders: each with its own record and both of its objects.
    auto holders = SceneComponents<HolderAreaControl>(scene);
    // Holds the first holder met for each Index, so a clash can name both holders by their paths.
    std::map<int, const HolderAreaControl*> holderByIndex;
    for (auto* h : holders) {
        const std::string where = at + PathOf(h->gameObject()) + ": HolderAreaControl: ";
        if (!h->UnlocAreaObj) errors.push_back(where + "UnlocAreaObj is not set");
        if (!h->BuildingAreaObj) errors.push_back(where + "BuildingAreaObj is not set");
        if (!h->UnlockBuildingScriptable) {
            errors.push_back(where + "UnlockBuildingScriptable is not set");
            // The Index is read through the record, so a holder without one cannot take part in
            // the clash test.
            continue;
        }
        // Keyed by Index and not by record, so this catches two holders that share one record as
        // well as two records with equal indexes.
        auto [it, fresh] = holderByIndex.emplace(h->UnlockBuildingScriptable->Index, h);
        if (!fresh)
            errors.push_back(where + "its record " + Quote(h->UnlockBuildingScriptable->name()) + " has Index " +
                             std::to_string(h->UnlockBuildingScriptable->Index) + ", as has the record of " +
                             Quote(PathOf(it->second->gameObject())) + " (holders keep their state by Index)");
    }

    // Dig grids: inside a holder and a map, with materials for every layer and a sound cube template.
    int cheapestFirstMapSite = INT_MAX;
    // Several dig sites may share a cube template. Each template is built and checked once, so its
    // problems are not repeated for every site.
    std::set<const platform::Prefab*> checkedTemplates;
    for (auto* area : SceneComponents<DigArea>(scene)) {
        const std::string where = at + PathOf(area->gameObject()) + ": DigArea: ";
        auto* holder = area->gameObject().GetComponentInParent<HolderAreaControl>();
        if (!holder) errors.push_back(where + "it is not inside a HolderAreaControl");
        auto* map = area->gameObject().GetComponentInParent<MapInfo>();
        if (!map || !map->MapData) errors.push_back(where + "it is not inside a map with map data");
        const Vector3Int g = area->gridSize;
        if (const std::string problem = DigArea::GridProblem(g, area->cubeSize); !problem.empty())
            errors.push_back(where + problem);
        if (map && map->MapData) {
            const auto& data = *map->MapData;
            // A gridSize.y of 2 means 3 layers, which need 4 ground and 3 bedrock materials.
            // Negative values are raised to 0 before the cast, since a negative number would turn
            // into a huge unsigned one.
            const std::size_t layers = static_cast<std::size_t>(std::max(g.y, 0)) + 1;
            if (data.DCGroundMatList.size() < layers + 1)
                errors.push_back(where + "map data " + Quote(data.name()) + " has " +
                                 std::to_string(data.DCGroundMatList.size()) + " ground materials; a grid of " +
                                 std::to_string(layers) + " layers needs " + std::to_string(layers + 1) +
                                 " (the last is the floor's)");
            if (data.DCBedRockMatList.size() < layers)
                errors.push_back(where + "map data " + Quote(data.name()) + " has " +
                                 std::to_string(data.DCBedRockMatList.size()) + " bedrock materials; a grid of " +
                                 std::to_string(layers) + " layers needs " + std::to_string(layers));
            // Only sites of map 0 count, as these are what a new player can reach for the first
            // purchase. With prices 50 and 30 the value ends at 30.
            if (data.Index == 0 && holder && holder->UnlockBuildingScriptable)
                cheapestFirstMapSite =
                    std::min(cheapestFirstMapSite, holder->UnlockBuildingScriptable->DefaultUnlockAmount);
        }
        if (!area->GroundPlane) {
            errors.push_back(where + "GroundPlane (the floor) is not set");
        } else {
            // The collider and the renderer are tested apart, so a bare floor object gets both
            // messages.
            if (!area->GroundPlane->GetComponent<platform::Collider>())
                errors.push_back(where + "the floor has no collider to bake");
            if (!area->GroundPlane->GetComponent<platform::MeshRenderer>())
                errors.push_back(where + "the floor has no renderer");
        }
        if (!area->CubeTemplate) {
            errors.push_back(where + "CubeTemplate is not set");
        } else if (checkedTemplates.insert(area->CubeTemplate.get()).second) {
            // The template is only a description, so it is built into an object here to see its
            // components. insert reports whether the template is new, which is why the set is
            // updated in the condition itself.
            const platform::Prefab& prefab = *area->CubeTemplate;
            platform::ObjectBuilder cubeBuilder(prefab.file, database);
            platform::GameObject* cube = cubeBuilder.Build(prefab.description, nullptr, false);
            // CubeRenderer is a reference inside the template, so it has to be resolved before it
            // is tested below.
            cubeBuilder.ResolveReferences();
            const std::string tpl = prefab.file + ": ";
            // A build that gives no object is treated like a cube without the component, and the
            // remaining cube rules are skipped.
            auto* dc = cube ? cube->GetComponent<DigableCube>() : nullptr;
            if (!dc) {
                errors.push_back(tpl + "the cube template has no DigableCube");
            } else {
                if (!cube->CompareTag("Digable")) errors.push_back(tpl + "the cube template is not tagged \"Digable\"");
                if (!cube->GetComponent<platform::BoxCollider>())
                    errors.push_back(tpl + "the cube template has no BoxCollider");
                if (!dc->CubeRenderer) errors.push_back(tpl + "DigableCube.CubeRenderer is not set");
                if (cube->layer != DigArea::DigLayer)
                    errors.push_back(tpl + "the cube template is not on layer " + std::to_string(DigArea::DigLayer) +
                                     ", so the world's surface would bake every cube");
            }
        }
        // Tourists take photos from free viewing spots of the site's holder.
        if (holder) {
            std::vector<WayPoint*> spots;
            holder->gameObject().GetComponentsInChildren<WayPoint>(spots, true);
            // Souvenir points are WayPoints too but do not count: with five points of which two
            // are for souvenirs, the site has three viewing spots.
            const auto viewing =
                std::count_if(spots.begin(), spots.end(), [](WayPoint* w) { return !w->isSouveinerPoint; });
            if (viewing < MinViewingSpots)
                errors.push_back(at + PathOf(holder->gameObject()) + ": the dig site has " + std::to_string(viewing) +
                                 " tourist viewing spots (WayPoint); it needs at least " +
                                 std::to_string(MinViewingSpots));
        }
    }
    // The tutorial rules work on the same built scene and add to the same list, with the scene
    // file's name in front of their messages.
    TutorialGateRules::Check(scene, at, errors);

    // Counts that size pools and spawn loops, and the camera's values, within their bounds.
    auto count = [&](const platform::Component* c, const char* type, const char* field, int value, int max,
                     const char* unit, const std::string& in) {
        // An empty result from CountProblem means the value is within its bound. The prefix is
        // passed in because the same test serves both the scene and the prefab files.
        if (const std::string p = ContentBounds::CountProblem(field, value, max, unit); !p.empty())
            errors.push_back(in + PathOf(c->gameObject()) + ": " + type + ": " + p);
    };
    for (auto* c : SceneComponents<UIGamePlay>(scene))
        count(c, "UIGamePlay", "coinAmount", c->coinAmount, ContentBounds::MaxPoolObjects, "objects", at);
    for (auto* c : SceneComponents<CoinThrower>(scene))
        count(c, "CoinThrower", "coinAmount", c->coinAmount, ContentBounds::MaxPoolObjects, "objects", at);
    for (auto* c : SceneComponents<Tourist>(scene))
        count(c, "Tourist", "coinAmount", c->coinAmount, ContentBounds::MaxPoolObjects, "objects", at);
    for (auto* c : SceneComponents<TouristManager>(scene))
        count(c, "TouristManager", "totalTouristAmount", c->totalTouristAmount, ContentBounds::MaxTouristsPerCall,
              "tourists", at);
    // The camera can return several problems at once, and each becomes a message of its own.
    for (auto* c : SceneComponents<CameraController>(scene))
        for (const std::string& p : c->SettingsProblems())
            errors.push_back(at + PathOf(c->gameObject()) + ": CameraController: " + p);
    // Tourists are spawned from prefabs the scene does not hold.
    std::error_code ec;
    // With the error code given, a missing prefabs folder yields an empty walk instead of an
    // exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(db.root() / "prefabs", ec)) {
        if (entry.path().extension() != ".json") continue;
        // Prefabs are looked up by file name without folder or extension, so
        // "prefabs/npc/Guide.json" is sought as "Guide".
        const platform::Prefab* prefab = db.FindPrefab(entry.path().stem().string());
        if (!prefab) continue;
        platform::ObjectBuilder prefabBuilder(prefab->file, database);
        platform::GameObject* root = prefabBuilder.Build(prefab->description, nullptr, false);
        prefabBuilder.ResolveReferences();
        // A prefab that gives no root object has nothing to search, so the walk moves on to the
        // next file.
        if (!root) continue;
        std::vector<Tourist*> tourists;
        root->GetComponentsInChildren<Tourist>(tourists, true);
        for (auto* t : tourists)
            count(t, "Tourist", "coinAmount", t->coinAmount, ContentBounds::MaxPoolObjects, "objects",
                  prefab->file + ": ");
    }

    // Skipped when no priced site of map 0 was found. A cheapest price equal to the starting coins
    // passes, as the player can just afford it; one coin more is an error, since the first dig
    // could not be bought.
    if (cheapestFirstMapSite != INT_MAX && cheapestFirstMapSite > DataManager::DefaultCurrencyAmount)
        errors.push_back(at + "no dig site of map 0 can be bought with the " +
                         std::to_string(DataManager::DefaultCurrencyAmount) + " starting coins (the cheapest costs " +
                         std::to_string(cheapestFirstMapSite) + ")");
}

}  // namespace dunmere

// Initialising this constant adds the check to the content database; its value is not read here.
static const bool kWorldContentRules =
    platform::ContentDatabase::AddValidator("dunmere world", &dunmere::WorldContentValidator::Check);
