/*
 * Builds one object with a rigidbody and three colliders from JSON, clones it, and checks both
 * copies twice: first field by field, then through the physics world. The second pass needs the
 * clone moved away, so that each overlap query can meet the colliders of one object only. No frame
 * runs in between, so the queries must see the shapes and the new position at once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/EngineContext.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {
namespace {

// A tourist coin as content describes it: the fields reach the colliders before they register, and a clone
// carries them over.
TEST(ColliderContentTest, ContentFieldsAndClonesKeepTheShapes) {
    EngineContext ctx;
    auto desc = nlohmann::json::parse(R"({
        "name": "Coin", "tag": "TouristCoin", "position": [10, 0, 0],
        "components": [
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 0.5, 2], "isTrigger": true},
            {"type": "SphereCollider", "radius": 0.25},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": 2}
        ]})");
    ObjectBuilder builder("coin.json", nullptr);
    ctx.scene().BeginBuild();
    GameObject* coin = builder.Build(desc, nullptr, true);
    builder.ResolveReferences();
    ctx.scene().EndBuild();
    ASSERT_NE(coin, nullptr);
    // The message after << is evaluated only when the assertion fails, so front() is never called
    // on an empty list.
    ASSERT_TRUE(builder.errors.empty()) << builder.errors.front();

    GameObject& copy = Instantiate(*coin);
    copy.transform().SetPosition({-10, 0, 0});
    for (GameObject* go : {coin, &copy}) {
        auto* box = go->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->center, Vector3(0, 1, 0));
        EXPECT_EQ(box->size, Vector3(2, 0.5f, 2));
        EXPECT_TRUE(box->isTrigger);
        EXPECT_FLOAT_EQ(go->GetComponent<SphereCollider>()->radius, 0.25f);
        auto* cap = go->GetComponent<CapsuleCollider>();
        EXPECT_FLOAT_EQ(cap->height, 3.0f);
        EXPECT_EQ(cap->direction, 2);
        EXPECT_TRUE(go->GetComponent<Rigidbody>()->isKinematic);
        // Compared with the body on the same object: a clone still tied to the template's
        // rigidbody would fail here.
        EXPECT_EQ(box->attachedRigidbody(), go->GetComponent<Rigidbody>());
    }
    // Three colliders on each of two objects with a rigidbody: 3 * 2 = 6.
    EXPECT_EQ(ctx.Get<PhysicsWorld>().MovingCount(), 6u);
    // The box is found where its centre and size put it: 1.0 .. 1.25 above the object, 2 wide.
    EXPECT_EQ(Physics::OverlapBox({10.9f, 1.2f, 0}, {0.05f, 0.01f, 0.05f}).size(), 1u);
    // The clone's box spans x from -11 to -9. The sphere (radius 0.25) and the capsule (0.3) do
    // not reach this far sideways, so the one hit is the box, trigger though it is.
    EXPECT_EQ(Physics::OverlapBox({-9.1f, 1.2f, 0}, {0.05f, 0.01f, 0.05f}).size(), 1u);
    // The box's top is at 1 + 0.5 / 2 = 1.25, so a query centred at 1.4 and reaching down to 1.35
    // passes over it.
    EXPECT_EQ(Physics::OverlapBox({10, 1.4f, 0.9f}, {0.05f, 0.05f, 0.05f}).size(), 0u);
}

}  // namespace
}  // namespace platform
