#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "NavTestWorld.h"
#include "platform/core/Debug.h"
#include "platform/navigation/Navigation.h"

namespace platform {
namespace {

using test::BakeLayer;
using test::Block;
using test::SpawnAgent;

class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    EngineContext ctx;
};

TEST_F(NavAgentTest, VelocitySteeredAgentSlidesAlongTheEdge) {
    BakeLayer("Level: 1", {0, -0.5f, 0});  // walkable top at 0, from about -7.25 to 7.25
    NavAgent& player = SpawnAgent({-4, 0, 5});
    player.speed = 0;  // steered by velocity only, as the player is
    Vector3 push = Vector3(1, 0, 1).normalized() * 6.0f;
    float edgeZ = -100;
    for (int frame = 0; frame < 60; ++frame) {
        player.SetVelocity(push);
        ctx.RunFrame();
        Vector3 p = player.transform().position();
        NavHit hit;
        ASSERT_TRUE(Navigation::SamplePosition(p, 0.01f, Navigation::AllAreas, hit))
            << "left the mesh at frame " << frame;
        edgeZ = std::max(edgeZ, p.z);
    }
    Vector3 end = player.transform().position();
    EXPECT_LT(edgeZ, 7.6f);
    EXPECT_GT(edgeZ, 6.9f) << "it went all the way to the edge";
    EXPECT_NEAR(end.x, -4 + push.x * 1.0f, 0.3f) << "and kept sliding along it at the sideways speed";
    EXPECT_NEAR(player.velocity().z, 0.0f, 0.05f) << "against the edge only the sideways part remains";
    EXPECT_NEAR(player.velocity().x, push.x, 0.3f);

    // Released: without a path it comes to rest.
    ctx.RunFrames(30);
    EXPECT_LT(player.velocity().magnitude(), 1e-3f);
}

struct ArrivalCase {
    const char* name;
    float stoppingDistance;
};

class ArrivalTest : public NavAgentTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, ArrivesAlongTheMeshAndReportsRemainingDistance) {
    const float stop = GetParam().stoppingDistance;
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {30, 1, 30});
    Block(world.transform(), {0, 1, 0}, {1, 2, 16});  // a wall between start and goal
    world.AddComponent<NavSurface>().BuildNavMesh();
    NavAgent& agent = SpawnAgent({-8, 0, 0});
    agent.stoppingDistance = stop;
    const Vector3 goal{8, 0, 0};

    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    float first = agent.remainingDistance();
    // Around the wall's end (z = 8, kept half a unit away): at least twice the hypotenuse to (0, 8.5).
    EXPECT_GT(first, 2 * std::sqrt(64.0f + 8.5f * 8.5f) - 0.3f);
    EXPECT_LT(first, 2 * std::sqrt(64.0f + 9.5f * 9.5f));
    EXPECT_GT(std::fabs(agent.steeringTarget().z), 8.0f) << "steering for the wall's end first";

    float previous = first;
    float fastest = 0;
    Vector3 last = agent.transform().position();
    int frames = 0;
    for (; frames < 600; ++frames) {
        ctx.RunFrame();
        Vector3 p = agent.transform().position();
        fastest = std::max(fastest, Vector3::Distance(p, last) * 60.0f);
        last = p;
        if (!agent.hasPath() || agent.velocity().magnitude() < 1e-4f) break;
        EXPECT_LE(agent.remainingDistance(), previous + 1e-3f);
        previous = agent.remainingDistance();
    }
    EXPECT_LE(fastest, agent.speed + 0.05f);
    EXPECT_GT(frames, int((first - stop) / agent.speed * 60) - 5) << "it walked, not jumped";
    if (stop == 0) {
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(agent.remainingDistance(), 0.0f);
        EXPECT_LT(Vector3::Distance(agent.transform().position(), goal), 0.05f);
    } else {
        EXPECT_TRUE(agent.hasPath()) << "stopped short, the path stays";
        EXPECT_LE(agent.remainingDistance(), stop + 0.05f);
        EXPECT_GT(agent.remainingDistance(), stop - 0.5f);
    }
    EXPECT_LT(agent.velocity().magnitude(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrivalTest,
                         ::testing::Values(ArrivalCase{"OnTheSpot", 0.0f}, ArrivalCase{"StoppingDistance", 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgentTest, StopResumeWarpAndTeleports) {
    BakeLayer("Level", {0, -0.5f, 0});
    NavAgent& agent = SpawnAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    ctx.RunFrames(20);
    agent.Stop();
    ctx.RunFrames(20);
    Vector3 held = agent.transform().position();
    ctx.RunFrames(10);
    EXPECT_LT(Vector3::Distance(agent.transform().position(), held), 1e-4f) << "a stopped agent stands";
    EXPECT_TRUE(agent.hasPath());
    agent.Resume();
    ctx.RunFrames(180);
    EXPECT_LT(Vector3::Distance(agent.transform().position(), {5, 0, 0}), 0.05f);

    // Warp onto the mesh drops the path; a warp far off the mesh fails and leaves the agent.
    agent.SetDestination({-5, 0, 0});
    EXPECT_TRUE(agent.Warp({0, 0.3f, 3}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.02f);
    EXPECT_FALSE(agent.Warp({40, 0, 0}));
    EXPECT_NEAR(agent.transform().position().z, 3.0f, 1e-3f);

    // Placing the object by hand (the player parked at a building) moves the agent there.
    agent.transform().SetPosition({-3, 0, -3});
    ctx.RunFrame();
    EXPECT_LT(Vector3::Distance(agent.transform().position(), {-3, 0, -3}), 0.02f);
    // A disabled agent's warp moves the object; enabling it stands it on the mesh there.
    agent.SetEnabled(false);
    EXPECT_TRUE(agent.Warp({4, 0.5f, 4}));
    agent.SetEnabled(true);
    EXPECT_LT(Vector3::Distance(agent.transform().position(), {4, 0, 4}), 0.02f);
}

TEST_F(NavAgentTest, AgentEnabledBeforeAnyMeshBindsQuietlyOnceOneIsBaked) {
    LogCapture log;
    NavAgent& early = SpawnAgent({0, 0, 0});
    EXPECT_FALSE(early.isOnSurface());
    EXPECT_FALSE(log.Contains("not close enough")) << "no mesh at all yet is not the agent's fault";
    BakeLayer("Level", {0, -0.5f, 0});
    ctx.RunFrame();
    EXPECT_TRUE(early.isOnSurface());

    NavAgent& stray = SpawnAgent({60, 0, 0});
    EXPECT_FALSE(stray.isOnSurface());
    EXPECT_TRUE(log.Contains(LogType::Warning, "not close enough")) << "far from an existing mesh still warns";
}

// The path's corners are looked up once per change and shared by the steering target and the remaining distance:
// every change of the path (a new plan, a nearby re-target that slides its end, a warp, a step) shows at once.
TEST_F(NavAgentTest, CornersFollowEveryChangeOfThePath) {
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {30, 1, 30});
    Block(world.transform(), {0, 1, 0}, {1, 2, 16});  // a wall from z = -8 to 8
    world.AddComponent<NavSurface>().BuildNavMesh();
    NavAgent& agent = SpawnAgent({-8, 0, 0});
    auto flat = [](Vector3 v) { return Vector3{v.x, 0, v.z}; };

    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    EXPECT_GT(std::abs(agent.steeringTarget().z), 7.5f) << "round the end of the wall first";
    EXPECT_GT(agent.remainingDistance(), 22.0f);

    ASSERT_TRUE(agent.SetDestination({-8, 0, 6}));  // a new plan, straight ahead
    EXPECT_LT(Vector3::Distance(flat(agent.steeringTarget()), {-8, 0, 6}), 0.05f);
    EXPECT_NEAR(agent.remainingDistance(), 6.0f, 0.05f);

    ASSERT_TRUE(agent.SetDestination({-8, 0, 7}));  // near the old end: the end slides
    EXPECT_LT(Vector3::Distance(flat(agent.steeringTarget()), {-8, 0, 7}), 0.05f);
    EXPECT_NEAR(agent.remainingDistance(), 7.0f, 0.05f);

    ctx.RunFrames(10);  // steps along the path
    const float walked = Vector3::Distance(flat(agent.transform().position()), {-8, 0, 0});
    EXPECT_GT(walked, 0.5f);
    EXPECT_NEAR(agent.remainingDistance(), 7.0f - walked, 0.05f);

    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));  // round the wall again, then a warp drops the path
    EXPECT_GT(agent.remainingDistance(), 15.0f);
    ASSERT_TRUE(agent.Warp({-8, 0, -3}));
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_LT(Vector3::Distance(flat(agent.steeringTarget()), {-8, 0, -3}), 0.05f);
}

// Along a path of many corners the remaining distance follows the walk and any new end, as a plan made afresh
// from where the agent stands says.
TEST_F(NavAgentTest, RemainingDistanceAlongAWindingPathFollowsTheWalkAndNewEnds) {
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {40, 1, 30});
    for (float x : {-6.0f, 2.0f}) Block(world.transform(), {x, 1, -3.5f}, {1, 2, 23});  // open at the far side
    for (float x : {-2.0f, 6.0f}) Block(world.transform(), {x, 1, 3.5f}, {1, 2, 23});   // open at the near side
    world.AddComponent<NavSurface>().BuildNavMesh();
    NavAgent& agent = SpawnAgent({-10, 0, 0});
    NavAgent& probe = SpawnAgent({-18, 0, -14});
    auto afresh = [&](Vector3 to) {
        probe.Warp(agent.transform().position());
        EXPECT_TRUE(probe.SetDestination(to));
        const float d = probe.remainingDistance();
        probe.Warp({-18, 0, -14});
        return d;
    };

    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    const float planned = agent.remainingDistance();
    EXPECT_GT(planned, 60.0f) << "it winds round four walls";
    ctx.RunFrames(60);
    EXPECT_LT(agent.remainingDistance(), planned - 2.0f);
    EXPECT_NEAR(agent.remainingDistance(), afresh({10, 0, 0}), 0.1f);

    ASSERT_TRUE(agent.SetDestination({10, 0, 12}));  // a new end, the same first corner
    EXPECT_NEAR(agent.remainingDistance(), afresh({10, 0, 12}), 0.1f);
    ctx.RunFrames(30);
    EXPECT_NEAR(agent.remainingDistance(), afresh({10, 0, 12}), 0.1f);

    // The length beyond the next corners is kept while they stand: every frame of the walk, a nudge and an end
    // that slides a little (the same corners, a longer last leg) show in it at once.
    for (int frame = 0; frame < 20; ++frame) {
        ctx.RunFrame();
        ASSERT_NEAR(agent.remainingDistance(), afresh({10, 0, 12}), 0.1f) << "frame " << frame;
    }
    agent.Move({0, 0, 0.5f});
    EXPECT_NEAR(agent.remainingDistance(), afresh({10, 0, 12}), 0.1f);
    ASSERT_TRUE(agent.SetDestination({10, 0, 13.5f}));
    EXPECT_NEAR(agent.remainingDistance(), afresh({10, 0, 13.5f}), 0.1f);
    ctx.RunFrame();
    EXPECT_NEAR(agent.remainingDistance(), afresh({10, 0, 13.5f}), 0.1f);
}

// A walker asked for its route every frame gets it next frame from what its step kept; every change between (a
// nudge, a new or slid end, a warp, its mesh going, the agent disabled and enabled) shows at once all the same.
TEST_F(NavAgentTest, TheRouteAStepKeepsGivesWayToEveryChangeBeforeTheNextFrame) {
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {30, 1, 30});
    Block(world.transform(), {0, 1, 0}, {1, 2, 16});  // a wall from z = -8 to 8
    NavSurface& surface = world.AddComponent<NavSurface>();
    surface.BuildNavMesh();
    NavAgent& agent = SpawnAgent({-8, 0, 0});
    NavAgent& probe = SpawnAgent({-14, 0, -14});
    auto flat = [](Vector3 v) { return Vector3{v.x, 0, v.z}; };
    // The route a plan made afresh from where the agent stands has.
    auto expectAfresh = [&](Vector3 to, const char* what) {
        const float remaining = agent.remainingDistance();
        const Vector3 steer = flat(agent.steeringTarget());
        probe.Warp(agent.nextPosition());
        ASSERT_TRUE(probe.SetDestination(to));
        EXPECT_NEAR(remaining, probe.remainingDistance(), 0.1f) << what;
        EXPECT_LT(Vector3::Distance(steer, flat(probe.steeringTarget())), 0.1f) << what;
        probe.Warp({-14, 0, -14});
    };
    auto walk = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            (void)agent.remainingDistance();
            (void)agent.steeringTarget();
            ctx.RunFrame();
        }
    };

    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    walk(5);
    expectAfresh({8, 0, 0}, "walking");
    walk(1);
    agent.Move({0.3f, 0, 0.4f});
    expectAfresh({8, 0, 0}, "nudged");
    walk(1);
    ASSERT_TRUE(agent.SetDestination({7, 0, 0}));  // near the old end: it slides
    expectAfresh({7, 0, 0}, "a slid end");
    walk(1);
    ASSERT_TRUE(agent.SetDestination({-8, 0, -6}));  // a new plan
    expectAfresh({-8, 0, -6}, "a new end");
    walk(1);
    ASSERT_TRUE(agent.Warp({-6, 0, 3}));
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_LT(Vector3::Distance(flat(agent.steeringTarget()), {-6, 0, 3}), 0.05f);

    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    walk(3);
    agent.SetEnabled(false);
    agent.SetEnabled(true);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_EQ(agent.steeringTarget(), agent.nextPosition());

    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    walk(3);
    surface.RemoveData();  // its mesh is gone: nothing is steered towards
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_EQ(agent.steeringTarget(), agent.nextPosition());
}

// An agent keeps its corners while it walks at the next one; a walk pushed off that line (by velocity here, as
// avoidance or an edge of the mesh does) looks them up again from where it stands, at once.
TEST_F(NavAgentTest, CornersAreLookedUpAgainWhenTheWalkLeavesItsLine) {
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {30, 1, 30});
    Block(world.transform(), {0, 1, -1}, {1, 2, 14});  // a wall from z = -8 to 6: round its near end
    world.AddComponent<NavSurface>().BuildNavMesh();
    NavAgent& agent = SpawnAgent({-8, 0, 0});
    const Vector3 goal{8, 0, 0};
    auto flat = [](Vector3 v) { return Vector3{v.x, 0, v.z}; };
    ASSERT_TRUE(agent.SetDestination(goal));
    ctx.RunFrames(5);
    EXPECT_GT(agent.steeringTarget().z, 5.5f) << "the wall's end first";

    // Pushed past the wall's end in fewer frames than corners are kept, to where the goal is in plain sight.
    const Vector3 past{-2, 0, 11};
    const Vector3 push = (past - flat(agent.transform().position())) / (20 * ctx.time().deltaTime);
    for (int frame = 0; frame < 20; ++frame) {
        agent.SetVelocity(push);
        ctx.RunFrame();
    }
    const Vector3 at = flat(agent.transform().position());
    ASSERT_LT(Vector3::Distance(at, past), 0.3f);
    EXPECT_LT(Vector3::Distance(flat(agent.steeringTarget()), goal), 0.05f) << "straight at the goal now";
    EXPECT_NEAR(agent.remainingDistance(), Vector3::Distance(at, goal), 0.05f);
}

// A walk from flat ground up a ramp onto a raised floor and back down: every step stands at the height of the mesh
// under it, on flat polygons and sloped ones alike, however often it passes between them.
TEST_F(NavAgentTest, AWalkOverFlatAndSlopedGroundKeepsToTheMeshHeight) {
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {30, 1, 10});
    Block(world.transform(), {9, 0.5f, 0}, {8, 1, 10});  // a floor 1 up at the far end
    GameObject& ramp = Block(world.transform(), {2, 0, 0}, {6.4f, 1, 10});
    ramp.transform().SetRotation(Quaternion::Euler(0, 0, 10));  // rising towards the floor
    world.AddComponent<NavSurface>().BuildNavMesh();
    NavAgent& agent = SpawnAgent({-10, 0, 0});
    NavHit hit;
    auto meshHeight = [&](Vector3 at) {
        EXPECT_TRUE(Navigation::SamplePosition(at + Vector3(0, 0.5f, 0), 2, Navigation::AllAreas, hit));
        return hit.position.y;
    };
    float highest = -1;
    for (const Vector3 goal : {Vector3{11, 1, 0}, Vector3{-10, 0, 2}}) {
        ASSERT_TRUE(agent.SetDestination(goal));
        for (int frame = 0; frame < 400 && agent.hasPath(); ++frame) {
            ctx.RunFrame();
            const Vector3 at = agent.nextPosition();
            ASSERT_NEAR(at.y, meshHeight(at), 1e-3f) << "frame " << frame << " at " << at.x;
            highest = std::max(highest, at.y);
        }
        EXPECT_LT(Vector3::Distance(agent.nextPosition(), goal), 0.3f);
    }
    EXPECT_GT(highest, 0.8f) << "up on the floor";
    EXPECT_NEAR(agent.nextPosition().y, meshHeight(agent.nextPosition()), 1e-3f);
}

TEST_F(NavAgentTest, AgentsOnDifferentSurfacesWalkAtOnceAndGiveWay) {
    BakeLayer("Site", {0, -3.5f, 0});  // a dig site's layer, 3 below ...
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {40, -0.5f, 0}, {20, 1, 20});  // ... and the world's ground beside it
    world.AddComponent<NavSurface>().BuildNavMesh();
    Navigation::SetAvoidancePredictionTime(0.5f);
    EXPECT_FLOAT_EQ(Navigation::avoidancePredictionTime(), 0.5f);

    NavAgent& digger = SpawnAgent({-5, -3, 0});
    // Two walkers head straight at each other on the ground.
    NavAgent& east = SpawnAgent({33, 0, 0});
    NavAgent& west = SpawnAgent({47, 0, 0});
    ASSERT_TRUE(digger.SetDestination({5, -3, 5}));
    ASSERT_TRUE(east.SetDestination({47, 0, 0}));
    ASSERT_TRUE(west.SetDestination({33, 0, 0}));
    float closest = 100;
    for (int frame = 0; frame < 400; ++frame) {
        ctx.RunFrame();
        closest = std::min(closest, Vector3::Distance(east.transform().position(), west.transform().position()));
    }
    EXPECT_LT(Vector3::Distance(digger.transform().position(), {5, -3, 5}), 0.05f);
    EXPECT_LT(Vector3::Distance(east.transform().position(), {47, 0, 0}), 0.05f);
    EXPECT_LT(Vector3::Distance(west.transform().position(), {33, 0, 0}), 0.05f);
    EXPECT_GT(closest, 0.6f) << "they stepped aside instead of walking through each other";
}

// A crowd's world in the current context: flat ground 30 wide, baked, with the tourists' look-ahead.
void CrowdGround() {
    Debug::SetPrintToStderr(false);
    GameObject& world = GameObject::Create("World");
    Block(world.transform(), {0, -0.5f, 0}, {30, 1, 30});
    world.AddComponent<NavSurface>().BuildNavMesh();
    Navigation::SetAvoidancePredictionTime(0.5f);
}

// In a crowd a walker gives way to its nearest few in reach only. Three pairs of agents stand mirrored about its
// line, near; two more stand on one side, farther, and would bend it away from them. With the pairs there, the
// walker's bend is theirs and comes out straight; with one pair gone, the farther two count and bend it.
TEST_F(NavAgentTest, AWalkerGivesWayToItsNearestNeighboursOnly) {
    auto bendAcross = [](bool farthestPairThere) {
        EngineContext context;
        CrowdGround();
        std::vector<Vector3> standing;
        for (Vector3 near : {Vector3(0.6f, 0, 0.45f), Vector3(0.9f, 0, 0.5f), Vector3(1.2f, 0, 0.55f)})
            if (farthestPairThere || near.x < 1.0f) {
                standing.push_back(near);
                standing.push_back({near.x, 0, -near.z});
            }
        standing.push_back({1.45f, 0, -0.6f});
        standing.push_back({1.6f, 0, -0.65f});
        for (Vector3 at : standing) SpawnAgent(at).radius = 0.4f;
        NavAgent& walker = SpawnAgent({0, 0, 0}, 3.5f);
        walker.radius = 0.4f;
        EXPECT_TRUE(walker.SetDestination({10, 0, 0}));
        context.RunFrame();
        EXPECT_GT(walker.desiredVelocity().x, 1.0f);
        return walker.desiredVelocity().z;
    };
    EXPECT_NEAR(bendAcross(true), 0.0f, 1e-4f) << "only the mirrored pairs, the nearest six, count";
    EXPECT_GT(bendAcross(false), 0.05f) << "with a pair gone the farther two count, and bend the walker away";
}

// A walker along the mesh's edge meets a crowd coming the other way beside it, on the open side: avoidance bends
// it towards the edge. It gives way along the edge instead of pressing over it (each such step is clipped back
// onto the mesh by a search of the surface): standing at the edge, it never wants to go past it. The crowd goes by
// on the open side and everyone arrives.
TEST_F(NavAgentTest, AWalkerAtTheEdgeGivesWayAlongItNotIntoIt) {
    CrowdGround();
    NavHit edge;
    ASSERT_TRUE(Navigation::SamplePosition({0, 0, 20}, 10, Navigation::AllAreas, edge));
    const float edgeZ = edge.position.z;
    NavAgent& walker = SpawnAgent({-6, 0, edgeZ}, 3.5f);
    walker.radius = 0.4f;
    ASSERT_TRUE(walker.SetDestination({6, 0, edgeZ}));
    std::vector<NavAgent*> crowd;
    for (int i = 0; i < 3; ++i) {
        crowd.push_back(&SpawnAgent({5.0f + 1.2f * float(i), 0, edgeZ - 0.6f}, 3.5f));
        crowd.back()->radius = 0.4f;
        ASSERT_TRUE(crowd.back()->SetDestination({-6.0f + 1.2f * float(i), 0, edgeZ - 0.6f}));
    }
    int atEdge = 0;
    float furthestOut = 0;
    for (int frame = 0; frame < 300; ++frame) {
        ctx.RunFrame();
        if (edgeZ - walker.nextPosition().z < 0.02f) {
            ++atEdge;
            furthestOut = std::max(furthestOut, walker.desiredVelocity().z);
        }
    }
    EXPECT_GT(atEdge, 100) << "the walker went along the edge";
    EXPECT_LT(furthestOut, 0.1f) << "standing at the edge it still wanted past it";
    EXPECT_LT(Vector3::Distance(walker.nextPosition(), {6, 0, edgeZ}), 0.05f);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(Vector3::Distance(crowd[std::size_t(i)]->nextPosition(), {-6.0f + 1.2f * float(i), 0, edgeZ - 0.6f}),
                  0.05f);
}

// Avoidance sorts the walkers by cell starting from last frame's order while the same agents walk. A crowd
// crossing itself, with one of its agents taken out of the middle and put back and another warped, walks exactly as
// it does when every frame's order is sorted afresh (an agent off any mesh enabled and disabled each frame forces
// that, without a part in avoidance).
TEST_F(NavAgentTest, ACrowdWalksTheSameWhetherItsOrderIsKeptOrSortedAfresh) {
    auto walk = [](bool afreshEachFrame, bool avoiding = true) {
        EngineContext context;
        CrowdGround();
        std::vector<NavAgent*> crowd;
        for (int i = 0; i < 12; ++i) {
            const float side = i % 2 ? 1.0f : -1.0f, lane = float(i / 2) * 0.9f - 2.25f;
            crowd.push_back(&SpawnAgent({-6 * side, 0, lane}, 3.5f));
            crowd.back()->radius = 0.4f;
            if (!avoiding) crowd.back()->obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
            EXPECT_TRUE(crowd.back()->SetDestination({6 * side, 0, -lane}));
        }
        NavAgent& offMesh = SpawnAgent({200, 0, 200});
        std::vector<Vector3> track;
        for (int frame = 0; frame < 160; ++frame) {
            if (afreshEachFrame) {
                offMesh.SetEnabled(false);
                offMesh.SetEnabled(true);
            }
            if (frame == 40) crowd[5]->SetEnabled(false);
            if (frame == 70) {
                crowd[5]->SetEnabled(true);
                EXPECT_TRUE(crowd[5]->SetDestination({-6, 0, 0}));
            }
            if (frame == 90) {
                EXPECT_TRUE(crowd[8]->Warp({0, 0, 4}));
            }
            context.RunFrame();
            for (NavAgent* a : crowd) track.push_back(a->nextPosition());
        }
        return track;
    };
    const std::vector<Vector3> kept = walk(false), afresh = walk(true);
    ASSERT_EQ(kept.size(), afresh.size());
    auto differences = [](const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z;
        return n;
    };
    EXPECT_EQ(differences(kept, afresh), 0u);
    EXPECT_GT(differences(kept, walk(false, false)), kept.size() / 4) << "the crowd gave way to itself";
}

}  // namespace
}  // namespace platform
