/*
 * Sets up test data in memory and turns it into a live scene in two stages. The constructor fills
 * the map, record and prefab descriptions and registers a scene builder; Load then runs that
 * builder inside the test's engine context. A test changes the public fields between the two,
 * since they take effect only when the scene is built. The static lookups find objects of the
 * loaded scene by name, so they need a Load first.
 */
#pragma once
// A one-map world for the artifact suites, built by the scene "ArtifactWorld" so its objects wake together as a
// loaded scene's do (and a reload keeps the store): the game flow with its map list, the artifact and dig-site
// managers, haptics, walkable ground (navigation area "Map" unless told otherwise) around the map's centre, one
// unlocked dig site, the map artifact controller, three artifact templates made here and, if asked, a player with
// the artifact collector and a backpack holding two inner objects.
#include <memory>
#include <string>
#include <vector>

#include "game/artifacts/ArtifactCollector.h"
#include "game/artifacts/ArtifactManager.h"
#include "game/artifacts/Backpack.h"
#include "game/artifacts/CollectableArtifact.h"
#include "game/artifacts/MapArtifactControl.h"
#include "game/digging/DigArea.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/digging/DigableCube.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/MapInfo.h"
#include "game/player/HapticManager.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavModifier.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlendShapeRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace dunmere::artifacttest {

// Owns the materials, prefabs and records that the built objects point at, so it must stay alive
// while its scene is in use.
struct ArtifactWorld {
    ArtifactWorld() {
        platform::Debug::SetPrintToStderr(false);
        // Each slot's ground and bedrock entries share one material; the lists only point at it,
        // and the materials vector owns it.
        for (int i = 0; i < 6; ++i) {
            materials.push_back(std::make_unique<platform::Material>());
            map.DCGroundMatList.emplace_back(materials.back().get());
            map.DCBedRockMatList.emplace_back(materials.back().get());
        }
        map.Index = 0;
        map.Name = "Test Map";
        const char* names[] = {"Artifact_A", "Artifact_B", "Artifact_C"};
        for (int i = 0; i < 3; ++i) {
            // The reference t is used only within its own turn, as the next emplace_back may move
            // the vector's storage. The Prefab itself lives on the heap, so the pointer put into
            // ArtifactList stays valid.
            auto& t = templates.emplace_back(std::make_unique<platform::Prefab>());
            t->SetName(names[i]);
            // The collider is a trigger, so artifacts are walked into rather than bumped against,
            // and "." points coll at the template's own object.
            t->description = {{"name", names[i]},
                              {"tag", CollectableArtifact::CollectableTag},
                              {"scale", {0.4, 0.3, 0.4}},
                              {"components",
                               {{{"type", "MeshRenderer"}, {"primitive", "Sphere"}},
                                {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}},
                                {{"type", "CollectableArtifact"}, {"coll", "."}}}}};
            map.ArtifactList.emplace_back(t.get());
        }
        cube.SetName("TestCube");
        // The layer matters as much as the tag: Build leaves DigLayer out of the walkable surface,
        // so cubes do not count as ground.
        cube.description = {{"name", "Cube"},
                            {"tag", "Digable"},
                            {"layer", DigArea::DigLayer},
                            {"components",
                             {{{"type", "BoxCollider"}},
                              {{"type", "MeshRenderer"}},
                              {{"type", "DigableCube"}, {"CubeRenderer", "."}}}}};
        plusOne.SetName("PlusOne");
        plusOne.description = {{"name", "PlusOne"}, {"components", {{{"type", "ParticleSystem"}}}}};
        // The site's progress is stored under this number: the burial suite resumes a site by
        // writing the key "DigArea3". Unlocking is left to the test, which calls SetIsUnlock(true)
        // on the record before loading.
        record.Index = 3;
        record.Name = "Test Site";
        // The builder captures this, so the struct must neither move nor be destroyed before the
        // last load of the scene.
        platform::SceneManager::RegisterScene("ArtifactWorld", [this](platform::Scene&) { Build(); });
    }

    // Runs on each load and reads the fields as they are then. The object names and their nesting
    // are what the static lookups search for, so a rename here must be repeated there.
    void Build() {
        using platform::GameObject;
        auto& world = GameObject::Create("World");
        auto& surface = world.AddComponent<platform::NavSurface>();
        // Only what lies under "World" is gathered, which keeps the player, created at the root,
        // out of the baked ground.
        surface.collectObjects = platform::CollectObjects::Children;
        surface.layerMask = ~(1 << DigArea::DigLayer);

        auto& mapObject = GameObject::Create("Map", &world.transform());
        auto& ground = GameObject::Create("Ground", &mapObject.transform());
        auto& box = ground.AddComponent<platform::BoxCollider>();
        box.size = {groundSize, 1, groundSize};
        // The box is 1 high and centred half a unit down, so its top, the walking surface, is at y
        // = 0.
        box.center = {0, -0.5f, 0};
        // Without the modifier the ground keeps its default area, which lets a test offer ground
        // that is not "Map".
        if (groundIsMapArea) {
            auto& modifier = ground.AddComponent<platform::NavModifier>();
            modifier.overrideArea = true;
            modifier.area = platform::Navigation::GetAreaFromName(MapArtifactControl::MapAreaName);
        }
        auto& centre = GameObject::Create("CenterPoint", &mapObject.transform());
        centre.transform().SetPosition(mapCentre);
        auto& info = mapObject.AddComponent<MapInfo>();
        info.MapData = &map;
        info.MapCenterPoint = &centre.transform();
        // With withMapArtifacts off the map has no controller, and Control() must not be called.
        if (withMapArtifacts) mapObject.AddComponent<MapArtifactControl>().SpawnRadius = spawnRadius;

        // The site lies away from the scatter circle, its grid below the ground as in the game.
        auto& holderObject = GameObject::Create("Holder", &mapObject.transform());
        holderObject.transform().SetPosition(sitePosition);
        auto& locked = GameObject::Create("Locked", &holderObject.transform());
        auto& built = GameObject::Create("Built", &holderObject.transform());
        auto& holder = holderObject.AddComponent<HolderAreaControl>();
        holder.UnlockBuildingScriptable = &record;
        holder.UnlocAreaObj = &locked;
        holder.BuildingAreaObj = &built;
        // Placed beside "Built" rather than inside it, so the lookup path is
        // World/Map/Holder/DigArea.
        auto& areaObject = GameObject::Create("DigArea", &holderObject.transform());
        auto& floor = GameObject::Create("Floor", &areaObject.transform());
        floor.layer = DigArea::DigLayer;
        floor.AddComponent<platform::MeshRenderer>().SetPrimitive(platform::PrimitiveType::Plane);
        auto& area = areaObject.AddComponent<DigArea>();
        area.CubeTemplate = &cube;
        area.GroundPlane = &floor;
        area.gridSize = gridSize;
        areaObject.AddComponent<DigAreaInfo>();
        for (platform::Vector3 at : authoredArtifacts) {
            auto& marker = GameObject::Create("Authored", &holderObject.transform());
            marker.SetTag("Artifact");
            marker.transform().SetLocalPosition(at);
            // At local x = -1 the box spans -1.4 to -0.6, so in a grid three cubes wide it blocks
            // cube 0 and leaves cube 1 free.
            marker.AddComponent<platform::BoxCollider>().size = {0.8f, 0.8f, 0.8f};
        }

        auto& flow = GameObject::Create("GamePlayManager").AddComponent<GamePlayManager>();
        flow.surface = &surface;
        // Each entry refers to the same MapInfo: with two copies, indices 0 and 1 both lead to
        // this map.
        flow.MapList.assign(static_cast<std::size_t>(mapListCopies), platform::Ref<MapInfo>(&info));
        GameObject::Create("ArtifactManager").AddComponent<ArtifactManager>();
        GameObject::Create("DigAreaManager").AddComponent<DigAreaManager>();
        GameObject::Create("HapticManager").AddComponent<HapticManager>();
        if (withPlayer) BuildPlayer();
    }

    // Player() and Bag() dereference what they find, so they need withPlayer set before the load.
    void BuildPlayer() {
        using platform::GameObject;
        auto& player = GameObject::Create("Player");
        player.SetTag("Player");
        player.transform().SetPosition(playerStart);
        // Kinematic, so forces do not push the player about; tests place it with SetPosition.
        player.AddComponent<platform::Rigidbody>().isKinematic = true;
        auto& body = player.AddComponent<platform::CapsuleCollider>();
        // A capsule 2 high centred at y = 1 has its feet at the object's origin, so a position on
        // the ground stands it there.
        body.center = {0, 1, 0};
        body.radius = 0.45f;
        body.height = 2;
        auto& collector = player.AddComponent<ArtifactCollector>();
        auto& point = GameObject::Create("PlusOnePoint", &player.transform());
        point.transform().SetLocalPosition({0, 2.6f, 0});
        collector.ParticleParent = &point.transform();
        collector.PlusOneParticle = &plusOne;
        auto& bag = GameObject::Create("Bag", &player.transform());
        auto& mesh = bag.AddComponent<platform::BlendShapeRenderer>();
        auto& backpack = bag.AddComponent<Backpack>();
        backpack.skinnedMesh = &mesh;
        for (int i = 0; i < 2; ++i)
            backpack.InBagObjArr.emplace_back(&GameObject::Create("Inner", &bag.transform()).transform());
    }

    // Loads the world and runs its first frame (every object started); the ground is baked on the next one.
    void Load(platform::EngineContext& ctx) {
        // A test that scatters map artifacts must run one more frame after Load, because they are
        // placed on the baked ground.
        ctx.scene().LoadNow("ArtifactWorld");
        ctx.RunFrame();
    }
    // Builds the scene anew, so pointers taken from the earlier one must be looked up again.
    void Reload(platform::EngineContext& ctx) {
        platform::SceneManager::LoadScene("ArtifactWorld");
        ctx.RunFrame();
        ctx.RunFrame();
    }

    static DigArea& Area() { return *platform::GameObject::Find("World/Map/Holder/DigArea")->GetComponent<DigArea>(); }
    static DigAreaInfo& Info() { return *Area().GetComponent<DigAreaInfo>(); }
    static platform::GameObject& Player() { return *platform::GameObject::Find("Player"); }
    static Backpack& Bag() { return *Player().GetComponentInChildren<Backpack>(); }
    static MapArtifactControl& Control() {
        return *platform::GameObject::Find("World/Map")->GetComponent<MapArtifactControl>();
    }
    // The artifacts buried in DigLevels[layer], each with the position of its cube in that layer.
    static std::vector<std::pair<CollectableArtifact*, int>> BuriedIn(int layer) {
        std::vector<std::pair<CollectableArtifact*, int>> out;
        const auto& cubes = Area().DigLevels[static_cast<std::size_t>(layer)].Cubes;
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            std::vector<CollectableArtifact*> found;
            // The true includes inactive objects, so artifacts hidden with an already dug layer
            // are found too. Several in one cube give several entries with the same index. A
            // dug-out artifact has left its cube and is no longer found, so take the list before
            // digging.
            cubes[i]->gameObject().GetComponentsInChildren(found, true);
            for (CollectableArtifact* a : found) out.emplace_back(a, static_cast<int>(i));
        }
        return out;
    }

    // Materials and templates are declared before map, so they are destroyed after it and its
    // lists do not outlast what they point at.
    std::vector<std::unique_ptr<platform::Material>> materials;
    std::vector<std::unique_ptr<platform::Prefab>> templates;
    MapDataScriptable map;
    UnlockBuildingScriptable record;
    platform::Prefab cube;
    platform::Prefab plusOne;
    // Highest indices, not counts: {15, 3, 15} makes 4 layers of 16 x 16 = 256 cubes. 15 + 15 + 5
    // = 35 gives 3 artifacts a layer, and as the top layer gets none, the site buries 9.
    Vector3Int gridSize{15, 3, 15};
    // With the default radius of 20 around the origin, scattered artifacts reach x = 20 at most,
    // 40 short of the site.
    platform::Vector3 sitePosition{60, 0, 0};
    platform::Vector3 mapCentre{0, 0, 0};
    std::vector<platform::Vector3> authoredArtifacts;  // local to the holder: objects tagged "Artifact"
    // Centred on the map object, it runs from -80 to 80, which takes in both the site at x = 60
    // and the player at z = -40.
    float groundSize = 160;
    bool groundIsMapArea = true;
    bool withMapArtifacts = true;
    float spawnRadius = 20;
    bool withPlayer = false;
    int mapListCopies = 1;                     // entries of the game's map list, all this map
    platform::Vector3 playerStart{0, 0, -40};  // outside the scatter circle
};

}  // namespace dunmere::artifacttest
