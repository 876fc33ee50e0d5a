#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <DetourNavMesh.h>

#include "NavTestWorld.h"
#include "platform/core/Debug.h"
#include "platform/navigation/NavData.h"
#include "platform/navigation/NavModifier.h"
#include "platform/navigation/Navigation.h"

namespace platform {
namespace {

using test::BakeLayer;
using test::Block;
using test::SpawnAgent;

class NavSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    EngineContext ctx;
};

TEST_F(NavSurfaceTest, BakedLayerCarriesAnAgentAndAnswersSamples) {
    // The dig layer's cubes have their tops at -1; the agent starts half a unit above, as after a teleport.
    BakeLayer("Level: 2", {0, -1.5f, 0});
    NavAgent& agent = SpawnAgent({-5, -0.5f, -5});
    ASSERT_TRUE(agent.isOnSurface());
    EXPECT_NEAR(agent.transform().position().y, -1.0f, 0.02f) << "the agent stands on the layer's top";

    ASSERT_TRUE(agent.SetDestination({5, -1, 5}));
    float lowest = 0, highest = -10;
    for (int frame = 0; frame < 300 && agent.hasPath(); ++frame) {
        ctx.RunFrame();
        lowest = std::min(lowest, agent.transform().position().y);
        highest = std::max(highest, agent.transform().position().y);
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LT(Vector3::Distance(agent.transform().position(), {5, -1, 5}), 0.05f);
    EXPECT_NEAR(lowest, -1.0f, 0.02f);
    EXPECT_NEAR(highest, -1.0f, 0.02f);

    NavHit hit;
    ASSERT_TRUE(Navigation::SamplePosition({3, 0, -2}, 2.0f, Navigation::AllAreas, hit));
    EXPECT_NEAR(hit.position.x, 3, 1e-3);
    EXPECT_NEAR(hit.position.y, -1, 0.02);
    EXPECT_NEAR(hit.position.z, -2, 1e-3);
    EXPECT_NEAR(hit.distance, 1, 0.02);
    EXPECT_EQ(hit.mask, 1 << 0) << "the layer is plain walkable ground";
    // Beyond the layer's edge (it ends at 8, the walkable part about 0.75 inside) and beyond reach.
    EXPECT_FALSE(Navigation::SamplePosition({11, -1, 0}, 2.0f, Navigation::AllAreas, hit));
    EXPECT_EQ(hit.position, Vector3(11, -1, 0)) << "a miss leaves the point as asked";
    EXPECT_FALSE(Navigation::SamplePosition({0, 2, 0}, 2.0f, Navigation::AllAreas, hit)) << "three units above";
}

TEST_F(NavSurfaceTest, SamplingRestrictedToMapIgnoresOtherSurfaces) {
    const int map = Navigation::GetAreaFromName("Map");
    ASSERT_EQ(map, 3);
    EXPECT_EQ(Navigation::GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(Navigation::GetAreaFromName("Lava"), -1);
    // The world's ground (area "Map") beside a dig layer (plain walkable) a little lower.
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {30, -0.5f, 0}, {30, 1, 30});
    auto& ground = world.AddComponent<NavSurface>();
    ground.defaultArea = map;
    ground.BuildNavMesh();
    BakeLayer("Level: 0", {0, -1.5f, 0});

    NavHit hit;
    EXPECT_TRUE(Navigation::SamplePosition({0, -1, 0}, 2, Navigation::AllAreas, hit));
    EXPECT_EQ(hit.mask, 1 << 0);
    EXPECT_FALSE(Navigation::SamplePosition({0, -1, 0}, 2, 1 << map, hit)) << "the layer is not the map";
    ASSERT_TRUE(Navigation::SamplePosition({20, 3, 0}, 5, 1 << map, hit));
    EXPECT_EQ(hit.mask, 1 << map);
    EXPECT_NEAR(hit.position.y, 0, 0.02);
    // The nearest point of all lies on the layer, the nearest point of the map on the ground.
    ASSERT_TRUE(Navigation::SamplePosition({11, -1, 0}, 10, 1 << map, hit));
    EXPECT_GT(hit.position.x, 15);
    ASSERT_TRUE(Navigation::SamplePosition({11, -1, 0}, 10, Navigation::AllAreas, hit));
    EXPECT_LT(hit.position.x, 8);
}

TEST_F(NavSurfaceTest, ModifiersSetAreasAndLeaveObjectsOut) {
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {10, 1, 10});
    GameObject& plaza = Block(world.transform(), {20, -0.5f, 0}, {10, 1, 10});
    auto& asMap = plaza.AddComponent<NavModifier>();
    asMap.overrideArea = true;
    asMap.area = Navigation::GetAreaFromName("Map");
    GameObject& hidden = Block(world.transform(), {40, -0.5f, 0}, {10, 1, 10});
    hidden.AddComponent<NavModifier>().ignoreFromBuild = true;
    world.AddComponent<NavSurface>().BuildNavMesh();

    NavHit hit;
    ASSERT_TRUE(Navigation::SamplePosition({0, 0, 0}, 1, Navigation::AllAreas, hit));
    EXPECT_EQ(hit.mask, 1 << 0);
    ASSERT_TRUE(Navigation::SamplePosition({20, 0, 0}, 1, Navigation::AllAreas, hit));
    EXPECT_EQ(hit.mask, 1 << 3);
    EXPECT_FALSE(Navigation::SamplePosition({40, 0, 0}, 1, Navigation::AllAreas, hit));
}

// Modifiers passed down are looked up once per parent in a bake: siblings share their parent's answer, a
// nearer ancestor's modifier wins over a farther one, an own modifier over both, and one that does not apply to
// children stops at its own object.
TEST_F(NavSurfaceTest, ModifiersPassedDownGovernEverySiblingUnderTheirParent) {
    const int map = Navigation::GetAreaFromName("Map");
    const int jump = Navigation::GetAreaFromName("Jump");
    GameObject& world = GameObject::Create("World");
    auto& outer = world.AddComponent<NavModifier>();
    outer.applyToChildren = true;
    outer.overrideArea = true;
    outer.area = map;
    GameObject& hiddenRow = GameObject::Create("HiddenRow", &world.transform());
    auto& hide = hiddenRow.AddComponent<NavModifier>();
    hide.applyToChildren = true;
    hide.ignoreFromBuild = true;
    GameObject& ownOnly = GameObject::Create("OwnOnly", &world.transform());
    auto& ownOnlyModifier = ownOnly.AddComponent<NavModifier>();
    ownOnlyModifier.ignoreFromBuild = true;
    ownOnlyModifier.applyToChildren = false;  // its own object has no collider: its children stay in
    for (int i = 0; i < 3; ++i) {
        Block(hiddenRow.transform(), {20.0f * float(i), -0.5f, 0}, {10, 1, 10});
        Block(ownOnly.transform(), {20.0f * float(i), -0.5f, 40}, {10, 1, 10});
    }
    GameObject& jumper = Block(hiddenRow.transform(), {0, -0.5f, 80}, {10, 1, 10});
    auto& own = jumper.AddComponent<NavModifier>();
    own.overrideArea = true;
    own.area = jump;
    world.AddComponent<NavSurface>().BuildNavMesh();

    NavHit hit;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Navigation::SamplePosition({20.0f * float(i), 0, 0}, 1, Navigation::AllAreas, hit)) << i;
        ASSERT_TRUE(Navigation::SamplePosition({20.0f * float(i), 0, 40}, 1, Navigation::AllAreas, hit)) << i;
        EXPECT_EQ(hit.mask, 1 << map) << i;
    }
    ASSERT_TRUE(Navigation::SamplePosition({0, 0, 80}, 1, Navigation::AllAreas, hit));
    EXPECT_EQ(hit.mask, 1 << jump);
}

TEST_F(NavSurfaceTest, DisableEnableAndRemoveTakeTheMeshInAndOutOfUse) {
    NavSurface& upper = BakeLayer("Level: 1", {0, -0.5f, 0});
    NavAgent& agent = SpawnAgent({0, 0, 0});
    ASSERT_TRUE(agent.isOnSurface());

    // The layer is dug: its surface goes, the one below is baked; the agent is put down on it.
    upper.SetEnabled(false);
    NavHit hit;
    EXPECT_FALSE(Navigation::SamplePosition({0, 0, 0}, 0.5f, Navigation::AllAreas, hit));
    NavSurface& lower = BakeLayer("Level: 0", {0, -1.5f, 0});
    agent.SetEnabled(false);
    agent.transform().SetPosition({2, -0.5f, 2});
    agent.SetEnabled(true);
    ASSERT_TRUE(agent.isOnSurface());
    EXPECT_NEAR(agent.transform().position().y, -1.0f, 0.02f);

    upper.SetEnabled(true);
    EXPECT_TRUE(Navigation::SamplePosition({0, 0, 0}, 0.5f, Navigation::AllAreas, hit))
        << "enabled again: in use again";

    LogCapture log;
    lower.RemoveData();
    EXPECT_FALSE(lower.hasData());
    ctx.RunFrame();
    EXPECT_FALSE(agent.isOnSurface() && Vector3::Distance(agent.transform().position(), {2, -1, 2}) < 0.1f)
        << "off the removed mesh";
    upper.RemoveData();
    ctx.RunFrame();
    EXPECT_FALSE(agent.isOnSurface());
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_TRUE(log.Contains(LogType::Error, "placed on a Navigation"));
}

// A mesh replaced between two steps (a finished site rebuilds its ground in Update): an agent told to walk or moved
// before its next step stands on the new mesh at once instead of failing on the old one.
TEST_F(NavSurfaceTest, AnAgentSentOffRightAfterItsMeshIsReplacedWalksOnTheNewOne) {
    NavSurface& old = BakeLayer("Old", {0, -0.5f, 0});
    NavAgent& agent = SpawnAgent({0, 0, 0});
    NavAgent& nudged = SpawnAgent({-3, 0, -3});
    ctx.RunFrame();
    ASSERT_TRUE(agent.isOnSurface());
    LogCapture log;
    old.RemoveData();
    BakeLayer("New", {0, -0.5f, 0});
    EXPECT_TRUE(agent.SetDestination({4, 0, 4}));
    nudged.Move({0, 0, 0.5f});
    EXPECT_NEAR(nudged.transform().position().z, -2.5f, 0.01f);
    EXPECT_FALSE(log.Contains(LogType::Error, "placed on a Navigation"));
    ctx.RunFrames(120);
    EXPECT_LT(Vector3::Distance(agent.transform().position(), {4, 0, 4}), 0.2f);
}

// A bake in the background: the old mesh serves until the new one takes over on the main thread; a bake begun
// later wins over one still running; a surface destroyed mid-bake takes its worker down with it.
TEST_F(NavSurfaceTest, BackgroundBakeKeepsTheOldMeshUntilTheNewOneTakesOver) {
    NavSurface& ground = BakeLayer("Ground", {0, -0.5f, 0});
    const auto walkable = [](Vector3 p) {
        NavHit hit;
        return Navigation::SamplePosition(p, 0.3f, Navigation::AllAreas, hit) && std::abs(hit.position.y) < 0.05f &&
               Vector3::Distance(hit.position, p) < 0.3f;
    };
    const auto settle = [&](NavSurface& surface) {
        for (int frame = 0; frame < 100 && surface.isBaking(); ++frame) ctx.RunFrame();
    };
    ASSERT_TRUE(walkable({0, 0, 0}));

    GameObject& wall = Block(ground.transform(), {0, 1, 0}, {3, 2, 3});
    ground.BuildNavMeshAsync();
    // The hand-over comes at a set frame, however quick the worker: a fixed-step run stays reproducible.
    for (int frame = 1; frame < NavSurface::kHandOverFrames; ++frame) {
        ctx.RunFrame();
        EXPECT_TRUE(walkable({0, 0, 0})) << "the old mesh is in use while the bake runs, frame " << frame;
        EXPECT_TRUE(ground.isBaking());
    }
    ctx.RunFrame();
    EXPECT_FALSE(ground.isBaking());
    EXPECT_FALSE(walkable({0, 0, 0})) << "the new mesh, with the wall, took over";
    EXPECT_TRUE(walkable({5, 0, 5}));

    // The wall goes and is baked away at once while a bake with it still runs: the later bake stands.
    ground.BuildNavMeshAsync();
    wall.SetActive(false);
    ground.BuildNavMesh();
    settle(ground);
    EXPECT_TRUE(walkable({0, 0, 0}));

    NavSurface& other = BakeLayer("Other", {40, -0.5f, 0});
    other.BuildNavMeshAsync();
    Destroy(&other.gameObject());
    for (int frame = 0; frame < 5; ++frame) ctx.RunFrame();
    EXPECT_FALSE(walkable({40, 0, 0}));
    EXPECT_TRUE(walkable({5, 0, 5}));
}

TEST_F(NavSurfaceTest, TiledBakeOfALargeGroundIsWalkableAcrossTiles) {
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {150, 1, 40});
    Block(world.transform(), {0, 1, 0}, {2, 2, 30});  // a wall across the middle
    auto& ground = world.AddComponent<NavSurface>();
    ground.defaultArea = Navigation::GetAreaFromName("Map");
    ground.BuildNavMesh();
    ASSERT_TRUE(ground.hasData());
    EXPECT_GT(ground.navMeshData()->tileCount(), 1);

    NavAgent& agent = SpawnAgent({-60, 0, 0}, 10.0f);
    ASSERT_TRUE(agent.SetDestination({60, 0, 0}));
    EXPECT_GT(agent.remainingDistance(), 120.5f) << "around the wall, not through it";
    float nearest = 100;  // closest approach of the agent's centre to the wall
    for (int frame = 0; frame < 60 * 20 && agent.hasPath(); ++frame) {
        ctx.RunFrame();
        Vector3 p = agent.transform().position();
        float dx = std::max(std::fabs(p.x) - 1.0f, 0.0f), dz = std::max(std::fabs(p.z) - 15.0f, 0.0f);
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
    }
    EXPECT_LT(Vector3::Distance(agent.transform().position(), {60, 0, 0}), 0.05f);
    // It keeps about its radius (0.5) from the wall, also round the corner, on the coarse cells of a large ground.
    EXPECT_GT(nearest, 0.4f);
}

// The walls a mesh keeps for each polygon (avoidance keeps agents from pressing into them) are its outer edges, seen
// from inside: just inside each one lies mesh, just outside none. The seams between tiles, where polygons of
// neighbouring tiles link, are no walls.
TEST_F(NavSurfaceTest, AMeshKnowsItsWallsButNotTheSeamsBetweenItsTiles) {
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {150, 1, 40});
    Block(world.transform(), {0, 1, 0}, {2, 2, 30});
    auto& ground = world.AddComponent<NavSurface>();
    ground.BuildNavMesh();
    ASSERT_TRUE(ground.hasData());
    const NavData& data = *ground.navMeshData();
    ASSERT_GT(data.tileCount(), 1);
    const dtNavMesh& mesh = *data.mesh();
    int walls = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const auto found = data.WallsOf(mesh.getPolyRefBase(tile) | dtPolyRef(p));
            const float y = tile->verts[3 * tile->polys[p].verts[0] + 1];  // flat ground, or the wall's top
            for (const NavData::Wall& w : found) {
                ++walls;
                const float mid = (w.from + w.to) / 2;
                const Vector3 on{w.tx * mid + w.nx * w.offset, y, w.tz * mid + w.nz * w.offset};
                NavHit hit;
                EXPECT_TRUE(
                    Navigation::SamplePosition(on + Vector3(w.nx, 0, w.nz) * 0.1f, 0.05f, Navigation::AllAreas, hit))
                    << "no mesh inside the wall at " << on.x << ", " << on.z;
                EXPECT_FALSE(
                    Navigation::SamplePosition(on - Vector3(w.nx, 0, w.nz) * 0.1f, 0.05f, Navigation::AllAreas, hit))
                    << "mesh outside the wall at " << on.x << ", " << on.z;
            }
        }
    }
    EXPECT_GT(walls, 8) << "the ground's outline and the wall's both count";
    EXPECT_TRUE(data.WallsOf(0).empty());
}

}  // namespace
}  // namespace platform
