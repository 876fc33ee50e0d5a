/*
 * Builds a small world from JSON and checks that component fields reach a navigation surface, an
 * agent and a clone of that agent. Objects are created and their references resolved between
 * BeginBuild and EndBuild; the test then bakes the mesh itself, clones the agent and runs a frame
 * before checking both. The final walk shows the copied stopping distance at work, not just
 * stored.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "NavTestWorld.h"
#include "platform/core/Debug.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/navigation/Navigation.h"

namespace platform {
namespace {

// The world's ground as content describes it, with an agent template cloned onto it.
TEST(NavContentTest, SurfaceAndAgentFieldsComeFromContentAndClones) {
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    auto desc = nlohmann::json::parse(R"({
        "name": "World",
        "components": [{"type": "NavSurface", "collectObjects": "Children", "defaultArea": 3,
                        "agentRadius": 0.5, "overrideVoxelSize": true, "voxelSize": 0.5}],
        "children": [
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
            {"name": "Tourist", "position": [0, 0, 0],
             "components": [{"type": "NavAgent", "speed": 2.5, "angularSpeed": 400, "stoppingDistance": 0.5,
                             "obstacleAvoidanceType": "LowQualityObstacleAvoidance"}]}
        ]})");
    ObjectBuilder builder("world.json", nullptr);
    ctx.scene().BeginBuild();
    GameObject* world = builder.Build(desc, nullptr, true);
    builder.ResolveReferences();
    ctx.scene().EndBuild();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(builder.errors.empty()) << builder.errors.front();

    auto* surface = world->GetComponent<NavSurface>();
    EXPECT_EQ(surface->collectObjects, CollectObjects::Children);
    surface->BuildNavMesh();
    NavHit hit;
    // The ground block is centred at -0.5 and 1 high, so its top lies at 0, one unit below the
    // sampled point and within the reach of 2. The mask admits only the Map area, so a hit also
    // shows that defaultArea 3 reached the bake.
    ASSERT_TRUE(Navigation::SamplePosition({5, 1, 5}, 2, 1 << Navigation::GetAreaFromName("Map"), hit));

    // The template woke before the bake; it stands on the mesh from the next frame on. Its clone at once.
    NavAgent& original = *world->transform().Find("Tourist")->gameObject().GetComponent<NavAgent>();
    NavAgent& clone = Instantiate(original);
    ctx.RunFrame();
    for (NavAgent* agent : {&original, &clone}) {
        EXPECT_FLOAT_EQ(agent->speed, 2.5f);
        EXPECT_FLOAT_EQ(agent->angularSpeed, 400.0f);
        EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.5f);
        EXPECT_EQ(agent->obstacleAvoidanceType, ObstacleAvoidanceType::LowQualityObstacleAvoidance);
        EXPECT_TRUE(agent->isOnSurface());
    }
    ASSERT_TRUE(clone.SetDestination({6, 0, 0}));
    // At 2.5 units a second the 5.5 units to the stopping point take about 2.2 seconds; 4 leave
    // room for speeding up and slowing down.
    ctx.RunSeconds(4);
    EXPECT_NEAR(clone.remainingDistance(), 0.5f, 0.05f) << "it stopped at its stopping distance";
}

}  // namespace
}  // namespace platform
