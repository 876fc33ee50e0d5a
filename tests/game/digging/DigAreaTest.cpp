/*
 * Checks the life of one dig site: how its grid of cubes is laid out, how digging is stored, how
 * finished layers move the walking surface down, and how a site resumes from a stored or damaged
 * record. Tests set the fixture's fields first and then call Load, because the scene builder reads
 * them only when it builds the world. Digging goes through CubeDigged on real cubes, and results
 * are read from the site and from the text in Prefs. DigLevels and currentLevelIndex count layers
 * from the top, while a cube's own levelIndex counts from the bottom.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/digging/DigArea.h"
#include "game/digging/DigableCube.h"
#include "game/foundation/JSONDataHelper.h"
#include "game/foundation/MapInfo.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Prefs.h"

using namespace dunmere;
using platform::GameObject;
using platform::Prefs;
using platform::Vector3;

namespace {

constexpr float kEps = 1e-4f;

// A world of one map with one dig site, rebuilt by the scene "DigTest" (so a reload keeps the store).
class DigAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        for (int i = 0; i < 6; ++i) {
            ground.push_back(MakeMaterial("Ground" + std::to_string(i)));
            bedrock.push_back(MakeMaterial("Bedrock" + std::to_string(i)));
        }
        map.Index = 0;
        // The default grid has four layers, each using the ground and bedrock at its depth; the
        // fifth ground material is for the floor beneath them. The fixture's vectors keep
        // ownership of the materials.
        for (int i = 0; i < 5; ++i) map.DCGroundMatList.emplace_back(ground[i].get());
        for (int i = 0; i < 4; ++i) map.DCBedRockMatList.emplace_back(bedrock[i].get());
        record.Index = 7;
        record.Name = "Test Site";
        cube.SetName("TestCube");
        cube.description = {{"name", "Cube"},
                            {"tag", "Digable"},
                            {"layer", DigArea::DigLayer},
                            {"components",
                             {{{"type", "BoxCollider"}},
                              {{"type", "MeshRenderer"}},
                              {{"type", "DigableCube"}, {"CubeRenderer", "."}}}}};
        // Registering only stores the builder. It runs at each load and reads gridSize, cubeSize,
        // artifacts and the record then, so a change takes effect at the next load.
        platform::SceneManager::RegisterScene("DigTest", [this](platform::Scene&) { BuildWorld(); });
    }

    static std::unique_ptr<platform::Material> MakeMaterial(const std::string& name) {
        auto m = std::make_unique<platform::Material>();
        m->SetName(name);
        return m;
    }

    // The dig area and the artifacts are siblings under the holder, and the area stays at its
    // local origin, so an artifact's local coordinates can be compared directly with those of the
    // cubes.
    void BuildWorld() {
        auto& mapObject = GameObject::Create("Map");
        mapObject.AddComponent<MapInfo>().MapData = &map;
        auto& holderObject = GameObject::Create("Holder", &mapObject.transform());
        holderObject.transform().SetPosition(sitePosition);
        auto& locked = GameObject::Create("Locked", &holderObject.transform());
        auto& built = GameObject::Create("Built", &holderObject.transform());
        auto& holder = holderObject.AddComponent<HolderAreaControl>();
        holder.UnlockBuildingScriptable = &record;
        holder.UnlocAreaObj = &locked;
        holder.BuildingAreaObj = &built;
        auto& areaObject = GameObject::Create("DigArea", &holderObject.transform());
        auto& floor = GameObject::Create("Floor", &areaObject.transform());
        floor.AddComponent<platform::MeshRenderer>().SetPrimitive(platform::PrimitiveType::Plane);
        auto& floorCollider = floor.AddComponent<platform::BoxCollider>();
        floorCollider.size = {10, 0.1f, 10};
        floorCollider.center = {0, -0.05f, 0};
        auto& area = areaObject.AddComponent<DigArea>();
        area.CubeTemplate = &cube;
        area.GroundPlane = &floor;
        area.gridSize = gridSize;
        area.cubeSize = cubeSize;
        for (auto& artifact : artifacts) {
            auto& go = GameObject::Create("Buried", &holderObject.transform());
            go.SetTag("Artifact");
            go.transform().SetLocalPosition(artifact);
            go.AddComponent<platform::BoxCollider>().size = {0.4f, 0.4f, 0.4f};
        }
    }

    // Loads the world and lets every object start.
    DigArea& Load() {
        ctx.scene().LoadNow("DigTest");
        ctx.RunFrame();
        return *Area();
    }
    DigArea& Reload() {
        platform::SceneManager::LoadScene("DigTest");
        ctx.RunFrame();  // the reload happens at the end of this frame
        ctx.RunFrame();  // and the new site starts in this one
        return *Area();
    }
    // Searches the current context rather than ctx, because the damaged-record test runs each case
    // in a context of its own. A site waiting for destruction is skipped, so a reload yields the
    // new site and not the one it replaces.
    DigArea* Area() {
        for (auto& go : platform::EngineContext::Current().scene().objects())
            if (auto* a = go->GetComponent<DigArea>(); a && !go->isDestroyPending()) return a;
        return nullptr;
    }
    static int AliveCount(const DigLevel& level) {
        int n = 0;
        for (auto& c : level.Cubes) n += c && c->isAlive;
        return n;
    }
    // Digs what is left of a layer through the same call as a single dig, so the last alive cube
    // of the current layer finishes it. Cubes already gone, dug or removed for an artifact, are
    // skipped. Unrelated to DigArea::DigLayer, which goes into the cube's description.
    static void DigLayer(DigArea& area, int layer) {
        for (auto& c : area.DigLevels[static_cast<std::size_t>(layer)].Cubes)
            if (c && c->isAlive) c->CubeDigged();
    }
    // The 7 comes from record.Index. The fallback text tells a site that never stored anything
    // from one that stored an empty list.
    std::string Stored() { return Prefs::GetString("DigArea7", "<none>"); }
    static std::string Record(int level, std::vector<bool> dug) { return RecordText(DigData{level, std::move(dug)}); }

    platform::EngineContext ctx;
    std::vector<std::unique_ptr<platform::Material>> ground, bedrock;
    MapDataScriptable map;
    UnlockBuildingScriptable record;
    platform::Prefab cube;
    Vector3 sitePosition{10, 2, -5};
    // Each number is the highest index along its axis, not a count: 15, 3, 15 gives 16 by 16 cubes
    // in 4 layers.
    Vector3Int gridSize{15, 3, 15};
    float cubeSize = 1;
    std::vector<Vector3> artifacts;  // local positions (relative to the holder) of objects tagged "Artifact"
};

TEST_F(DigAreaTest, DefaultGridHasFourLayersOf256CubesWithTheFloorBelow) {
    record.SetIsUnlock(true);
    DigArea& area = Load();
    EXPECT_EQ(area.Index, 7);
    ASSERT_EQ(area.LevelCount(), 4);
    const float heights[] = {-0.5f, -1.5f, -2.5f, -3.5f};
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        const DigLevel& level = area.DigLevels[static_cast<std::size_t>(d)];
        ASSERT_EQ(level.Cubes.size(), 256u);
        EXPECT_EQ(level.LevelParent->name(), "Level: " + std::to_string(3 - d));
        EXPECT_NEAR(level.LevelParent->transform().position().y, sitePosition.y + heights[d], kEps);
        for (auto& c : level.Cubes) {
            // Seen from the bottom, the top layer (d = 0) is 3 and the deepest is 0.
            // totalLevelCount is the highest such number, one less than LevelCount().
            EXPECT_EQ(c->levelIndex, 3 - d);
            EXPECT_EQ(c->totalLevelCount, 3);
        }
        // Columns along x outside, rows along z inside.
        EXPECT_NEAR(level.Cubes[0]->transform().localPosition().x, -7.5f, kEps);
        EXPECT_NEAR(level.Cubes[0]->transform().localPosition().z, -7.5f, kEps);
        EXPECT_NEAR(level.Cubes[1]->transform().localPosition().z, -6.5f, kEps);
        // A cube's index is x * 16 + z, so 16 is the first cube of the second column (-7.5 + 1 =
        // -6.5) and 255 is the last in both directions (-7.5 + 15 = 7.5).
        EXPECT_NEAR(level.Cubes[16]->transform().localPosition().x, -6.5f, kEps);
        EXPECT_NEAR(level.Cubes[255]->transform().position().x, sitePosition.x + 7.5f, kEps);
        // The top face wears the ground material of its depth, the sides the bedrock.
        const auto& slots = level.Cubes[0]->CubeRenderer->sharedMaterials();
        ASSERT_EQ(slots.size(), 2u);
        EXPECT_EQ(slots[0].get(), ground[static_cast<std::size_t>(d)].get());
        EXPECT_EQ(slots[1].get(), bedrock[static_cast<std::size_t>(d)].get());
    }
    const auto& floor = area.GroundPlane->transform();
    // Four layers of height 1 put the floor at -4, and a scale of 1.575 widens its 10-unit
    // collider to 15.75.
    EXPECT_NEAR(floor.localPosition().y, -4.0f, kEps);
    EXPECT_NEAR(floor.localScale().x, 1.575f, kEps);
    EXPECT_NEAR(floor.localScale().y, 1.0f, kEps);
    EXPECT_NEAR(floor.localScale().z, 1.575f, kEps);
}

TEST_F(DigAreaTest, GridSizesAndLockedSitesShowTheRightLayers) {
    struct Case {
        Vector3Int grid;
        float size;
        bool unlocked;
        int layers, perLayer;
        float top, floorY;
    };
    // Expected values follow from the grid: {3, 2, 3} gives 4 * 4 = 16 cubes in 3 layers. With
    // size 0.5 the top layer's centre is at -0.5 / 2 = -0.25 and the floor at -3 * 0.5 = -1.5.
    const Case cases[] = {
        {{2, 0, 1}, 1.0f, false, 1, 6, -0.5f, -1.0f},    // a single layer is the top layer: never hidden
        {{3, 2, 3}, 0.5f, false, 3, 16, -0.25f, -1.5f},  // locked: only the top layer shows
        {{3, 2, 3}, 0.5f, true, 3, 16, -0.25f, -1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.grid.y) + (c.unlocked ? " unlocked" : " locked"));
        gridSize = c.grid;
        cubeSize = c.size;
        record.SetIsUnlock(c.unlocked);
        DigArea& area = Load();
        ASSERT_EQ(area.LevelCount(), c.layers);
        EXPECT_NEAR(area.DigLevels[0].LevelParent->transform().localPosition().y, c.top, kEps);
        EXPECT_NEAR(area.GroundPlane->transform().localPosition().y, c.floorY, kEps);
        for (int d = 0; d < c.layers; ++d) {
            EXPECT_EQ(area.DigLevels[static_cast<std::size_t>(d)].Cubes.size(), static_cast<std::size_t>(c.perLayer));
            EXPECT_EQ(area.DigLevels[static_cast<std::size_t>(d)].LevelParent->activeSelf(), c.unlocked || d == 0)
                << "layer " << d;
        }
        EXPECT_NEAR(area.DigLevels[0].Cubes[0]->transform().lossyScale().x, c.size, kEps);
        EXPECT_EQ(Stored(), "<none>");
    }
}

TEST_F(DigAreaTest, EachDugCubeOfTheCurrentLayerIsStored) {
    DigArea& area = Load();
    EXPECT_EQ(Stored(), "<none>");  // nothing until the first cube is dug
    std::vector<bool> expected(256, false);
    area.DigLevels[0].Cubes[5]->CubeDigged();
    expected[5] = true;
    EXPECT_EQ(Stored(), Record(0, expected));
    area.DigLevels[0].Cubes[200]->CubeDigged();
    expected[200] = true;
    EXPECT_EQ(Stored(), Record(0, expected));
    // A dug cube is switched off but stays in the list, so the indexes of the others still match
    // the stored flags.
    EXPECT_FALSE(area.DigLevels[0].Cubes[5]->gameObject().activeSelf());
    EXPECT_FALSE(area.DigLevels[0].Cubes[5]->isAlive);
}

TEST_F(DigAreaTest, ACubeOfAnotherLayerIsRemovedButNotRecorded) {
    record.SetIsUnlock(true);
    DigArea& area = Load();
    // Layer 2 is dug while layer 0 is current. The record holds one level with one list of flags,
    // so storing this cube would mark cube 10 of the wrong layer.
    auto& lower = *area.DigLevels[2].Cubes[10];
    lower.CubeDigged();
    EXPECT_FALSE(lower.isAlive);
    EXPECT_FALSE(lower.gameObject().activeSelf());
    EXPECT_EQ(Stored(), "<none>");
    EXPECT_EQ(area.currentLevelIndex, 0);
}

TEST_F(DigAreaTest, FinishingLayersMovesTheSurfaceDownAndStoresTheNextLayer) {
    record.SetIsUnlock(true);
    DigArea& area = Load();
    area.ActivateArea();
    auto surfaceOf = [&](int d) {
        return area.DigLevels[static_cast<std::size_t>(d)].LevelParent->GetComponent<platform::NavSurface>();
    };
    // While layer 0 is being dug, the navigation surface is that of layer 1, the ground that opens
    // up as cubes go. It stays one layer ahead, so finishing layer 0 moves it to layer 2.
    EXPECT_EQ(area.currentNavSurface.get(), surfaceOf(1));
    EXPECT_TRUE(surfaceOf(1)->hasData());
    DigLayer(area, 0);
    EXPECT_EQ(area.currentLevelIndex, 1);
    EXPECT_FALSE(area.DigLevels[0].LevelParent->activeSelf());
    EXPECT_EQ(Stored(), Record(1, std::vector<bool>(256, false)));
    EXPECT_EQ(area.currentNavSurface.get(), surfaceOf(2));
    EXPECT_TRUE(surfaceOf(2)->hasData());
    EXPECT_FALSE(surfaceOf(1)->enabled());
    // The order matters: a dig counts only on the current layer, so layer 1 has to be finished
    // before layer 2.
    DigLayer(area, 1);
    DigLayer(area, 2);
    // Digging the last layer stands on the floor, which takes the last ground material.
    auto* floorSurface = area.GroundPlane->GetComponent<platform::NavSurface>();
    EXPECT_EQ(area.currentNavSurface.get(), floorSurface);
    EXPECT_EQ(area.GroundPlane->GetComponent<platform::MeshRenderer>()->sharedMaterial(), ground[4].get());
    DigLayer(area, 3);
    EXPECT_TRUE(area.IsFinished());
    // One past the last index (3) means finished. It is stored as level 4 with an empty list,
    // since no cubes are left to track.
    EXPECT_EQ(area.currentLevelIndex, 4);
    EXPECT_EQ(Stored(), Record(4, {}));
    EXPECT_EQ(area.currentNavSurface.get(), floorSurface);
    EXPECT_TRUE(floorSurface->hasData() && floorSurface->enabled());
    for (auto& level : area.DigLevels) EXPECT_FALSE(level.LevelParent->activeSelf());
}

TEST_F(DigAreaTest, CubesAroundArtifactsNeverAppearAndTheLayerFinishesWithoutThem) {
    record.SetIsUnlock(true);
    // Inside the second layer from the top (centre y = -1.5) and the top layer (y = -0.5).
    artifacts = {{0.5f, -1.5f, 0.5f}, {-7.5f, -0.5f, 7.5f}};
    DigArea& area = Load();
    // Cube centres lie at -7.5 + n, so 0.5 is n = 8 and the second layer loses cube 8 * 16 + 8 =
    // 136. The artifact at x = -7.5, z = 7.5 takes cube 0 * 16 + 15 = 15 of the top layer. Each
    // 0.4 box fits inside its cube and touches no neighbour.
    EXPECT_EQ(AliveCount(area.DigLevels[0]), 255);
    EXPECT_EQ(AliveCount(area.DigLevels[1]), 255);
    EXPECT_EQ(AliveCount(area.DigLevels[2]), 256);
    // The cube that made room is not a dug cube: the first real dig stores only itself.
    area.DigLevels[0].Cubes[0]->CubeDigged();
    std::vector<bool> expected(256, false);
    expected[0] = true;
    EXPECT_EQ(Stored(), Record(0, expected));
    // Flag 15 is still false when the layer finishes, so completion cannot depend on every flag
    // being set.
    DigLayer(area, 0);
    EXPECT_EQ(area.currentLevelIndex, 1);
    DigLayer(area, 1);
    EXPECT_EQ(area.currentLevelIndex, 2);
    // On every start the room is made again.
    DigArea& again = Reload();
    EXPECT_EQ(again.currentLevelIndex, 2);
    // This layer was finished before the reload, yet its cubes are built alive again, because the
    // record keeps flags for the current layer only. Just the artifact's cube is missing.
    EXPECT_EQ(AliveCount(again.DigLevels[1]), 255);
}

TEST_F(DigAreaTest, AHalfDugSiteResumesAfterTheSceneRestarts) {
    record.SetIsUnlock(true);
    DigArea& first = Load();
    // Read now because the reload destroys this site; first must not be used after it.
    const int firstId = first.GetInstanceID();
    DigLayer(first, 0);
    for (int i : {3, 4, 99}) first.DigLevels[1].Cubes[static_cast<std::size_t>(i)]->CubeDigged();
    const std::string stored = Stored();

    DigArea& area = Reload();
    EXPECT_NE(area.GetInstanceID(), firstId);
    EXPECT_EQ(area.currentLevelIndex, 1);
    EXPECT_FALSE(area.DigLevels[0].LevelParent->activeSelf());
    // Only the current layer gets its flags back: 256 - 3 = 253 alive. The finished layer above is
    // merely hidden, and the one below is whole.
    EXPECT_EQ(AliveCount(area.DigLevels[1]), 253);
    for (int i : {3, 4, 99})
        EXPECT_FALSE(area.DigLevels[1].Cubes[static_cast<std::size_t>(i)]->gameObject().activeSelf());
    EXPECT_EQ(AliveCount(area.DigLevels[2]), 256);
    EXPECT_EQ(RecordText(area.currentData), stored);
    // Digging on continues the same record.
    area.DigLevels[1].Cubes[5]->CubeDigged();
    std::vector<bool> expected(256, false);
    for (int i : {3, 4, 5, 99}) expected[static_cast<std::size_t>(i)] = true;
    EXPECT_EQ(Stored(), Record(1, expected));
}

// A damaged record never stops the site: what can be read is used, the rest counts as not dug.
TEST_F(DigAreaTest, DamagedRecordsAreLoggedAndReadAsFarAsTheyGo) {
    struct Case {
        const char* name;
        std::string text;
        int level;         // layer resumed
        int aliveInLevel;  // alive cubes of that layer
        int dugBefore;     // how many of its first cubes are removed
    };
    // A layer has 256 cubes: flag 0 is applied, while flag 299 has no cube and is dropped, which
    // leaves 255 alive.
    std::vector<bool> longList(300, false);
    longList[0] = longList[299] = true;
    // Unreadable text starts over at layer 0. A readable level is brought into 0 to 4, so 99
    // becomes 4, the finished state, and -3 becomes 0. A short list is filled up with undug cubes:
    // two flags leave 254 alive.
    const Case cases[] = {
        {"not JSON", "{\"currentLevel\":1,\"DiggedCube", 0, 256, 0},
        {"wrong types", "{\"currentLevel\":\"one\"}", 0, 256, 0},
        {"short list", Record(1, {true, true}), 1, 254, 2},
        {"long list", Record(2, longList), 2, 255, 1},
        {"layer past the grid", Record(99, {true}), 4, 0, 0},
        {"negative layer", Record(-3, std::vector<bool>(256, false)), 0, 256, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This context becomes the current one for the length of the case, so the scene has to be
        // registered again; SetUp registered it with ctx.
        platform::EngineContext local;
        platform::SceneManager::RegisterScene("DigTest", [this](platform::Scene&) { BuildWorld(); });
        record.SetIsUnlock(true);
        Prefs::SetInt("Currency", 4321);
        Prefs::SetString("DigArea7", c.text);
        platform::LogCapture log;
        local.scene().LoadNow("DigTest");
        local.RunFrame();
        DigArea* area = Area();
        ASSERT_NE(area, nullptr);
        EXPECT_GE(log.Count(platform::LogType::Warning) + log.Count(platform::LogType::Error), 1);
        EXPECT_EQ(area->currentLevelIndex, c.level);
        EXPECT_EQ(Prefs::GetInt("Currency"), 4321);  // the rest of the save is untouched
        if (c.level < area->LevelCount()) {
            const DigLevel& level = area->DigLevels[static_cast<std::size_t>(c.level)];
            EXPECT_EQ(AliveCount(level), c.aliveInLevel);
            for (int i = 0; i < c.dugBefore; ++i) EXPECT_FALSE(level.Cubes[static_cast<std::size_t>(i)]->isAlive);
            ASSERT_EQ(area->currentData.DiggedCubeIndexes.size(), 256u);
            // The next dug cube stores a record that fits the layer.
            level.Cubes[255]->CubeDigged();
            // Reading through the generic loader shows that the repaired record is valid in
            // storage too, not just in memory.
            auto back = JSONDataHelper::LoadData<DigData>("DigArea7");
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->currentLevel, c.level);
            EXPECT_EQ(back->DiggedCubeIndexes.size(), 256u);
            EXPECT_TRUE(back->DiggedCubeIndexes[255]);
        } else {
            EXPECT_TRUE(area->IsFinished());
            EXPECT_TRUE(area->currentData.DiggedCubeIndexes.empty());
        }
    }
}

TEST_F(DigAreaTest, RecordTextMatchesTheGenericWriter) {
    // RecordText has to give the same characters as the generic writer, or the strings expected by
    // the other tests would check a format of their own. The cases cover an empty list, a single
    // flag, a negative level and a full layer.
    const DigData cases[] = {{0, {}}, {3, {true}}, {-2, {false, true, false}}, {1, std::vector<bool>(256, true)}};
    for (const DigData& d : cases) EXPECT_EQ(RecordText(d), platform::JsonUtility::ToJson(d));
}

}  // namespace
