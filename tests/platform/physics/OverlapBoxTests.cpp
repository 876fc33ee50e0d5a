#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {
namespace {

std::vector<std::string> Names(const std::vector<Collider*>& found) {
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject().name());
    std::sort(names.begin(), names.end());
    return names;
}

using Names_ = std::vector<std::string>;

class OverlapBoxTest : public ::testing::Test {
protected:
    EngineContext ctx;
};

// A thin bar rotated 45 degrees about Y reaches along (1, 0, -1); each shape sits so that only the rotated bar,
// only the unrotated bar, or neither touches it (the bounding boxes of all of them overlap the bar's).
TEST_F(OverlapBoxTest, RotationDecidesWhatTheBoxTouches) {
    auto place = [](const char* name, Vector3 at) -> GameObject& {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        return go;
    };
    place("SphereOnDiagonal", {1.2f, 0, -1.2f}).AddComponent<SphereCollider>().radius = 0.2f;
    place("SphereOnXAxis", {1.8f, 0, 0}).AddComponent<SphereCollider>().radius = 0.2f;
    place("SphereOffDiagonal", {1.0f, 0, 1.0f}).AddComponent<SphereCollider>().radius = 0.3f;
    GameObject& capsule = place("CapsuleAcrossDiagonal", {-1.3f, 0, 1.3f});
    capsule.AddComponent<CapsuleCollider>().direction = 0;  // lying along x, 2 long, radius 0.5
    GameObject& slab = place("BoxEdgeOn", {1.6f, 0, 1.6f});
    slab.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    slab.AddComponent<BoxCollider>().size = {1.0f, 1.0f, 0.2f};  // its face points at the bar's side

    Vector3 half{2.0f, 0.5f, 0.25f};
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, half, Quaternion::Euler(0, 45, 0))),
              (Names_{"CapsuleAcrossDiagonal", "SphereOnDiagonal"}));
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, half)), (Names_{"SphereOnXAxis"}));
    // A probe inside the turned slab finds it; one beside its face (inside its bounds, outside the box) does not.
    EXPECT_EQ(Names(Physics::OverlapBox({1.6f, 0, 1.6f}, {0.05f, 0.5f, 0.05f}, Quaternion::Euler(0, 45, 0))),
              (Names_{"BoxEdgeOn"}));
    EXPECT_EQ(Names(Physics::OverlapBox({1.6f + 0.2f, 0, 1.6f + 0.2f}, {0.1f, 0.5f, 0.1f})), (Names_{}));
}

TEST_F(OverlapBoxTest, SeesMovesAtOnceAndFiltersByStateTriggersAndLayers) {
    GameObject& cube = GameObject::Create("Cube");
    auto& box = cube.AddComponent<BoxCollider>();
    GameObject& zone = GameObject::Create("Zone");
    zone.AddComponent<SphereCollider>().isTrigger = true;
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<SphereCollider>();
    hidden.layer = Physics::IgnoreRaycastLayer;
    GameObject& walker = GameObject::Create("Walker");
    walker.AddComponent<Rigidbody>();
    walker.AddComponent<SphereCollider>();

    Vector3 half{0.5f, 0.5f, 0.5f};
    EXPECT_EQ(Names(Physics::OverlapBox({}, half)), (Names_{"Cube", "Walker", "Zone"}));
    EXPECT_EQ(Names(Physics::OverlapBox({}, half, Quaternion::identity(), Physics::AllLayers,
                                        QueryTriggerInteraction::Ignore)),
              (Names_{"Cube", "Hidden", "Walker"}));

    // Moves are seen by the next query, without a physics step in between.
    cube.transform().SetPosition({50, 0, 0});
    walker.transform().SetPosition({-50, 0, 0});
    EXPECT_EQ(Names(Physics::OverlapBox({}, half)), (Names_{"Zone"}));
    EXPECT_EQ(Names(Physics::OverlapBox({50, 0, 0}, half)), (Names_{"Cube"}));
    box.SetEnabled(false);
    zone.SetActive(false);
    EXPECT_EQ(Names(Physics::OverlapBox({50, 0, 0}, half)), (Names_{}));
    EXPECT_EQ(Names(Physics::OverlapBox({}, half)), (Names_{}));
}

TEST_F(OverlapBoxTest, FindsAmongManyCubesAndLargeFloors) {
    // A dig layer of cubes on a floor much larger than a broadphase cell.
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            GameObject& c = GameObject::Create("Cube");
            c.transform().SetPosition({x - 7.5f, -0.5f, z - 7.5f});
            c.AddComponent<BoxCollider>();
        }
    GameObject& floor = GameObject::Create("Floor");
    floor.transform().SetPosition({0, -1.5f, 0});
    floor.AddComponent<BoxCollider>().size = {300, 1, 300};
    // The cube at (0.5, -0.5, 0.5) and its neighbours it touches face to face.
    auto found = Physics::OverlapBox({0.5f, -0.5f, 0.5f}, {0.45f, 0.45f, 0.45f});
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(Physics::OverlapBox({0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}).size(), 1u + 8u + 1u);
    EXPECT_EQ(Names(Physics::OverlapBox({120, -1.5f, -130}, {0.1f, 0.1f, 0.1f})), (Names_{"Floor"}));
}

}  // namespace
}  // namespace platform
