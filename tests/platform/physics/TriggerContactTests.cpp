#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {
namespace {

// Records trigger callbacks as "<object> enter|exit <other object>".
class TriggerLog : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(gameObject().name() + " enter " + other.gameObject().name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        log->push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

class TriggerContactTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }

    // A walking character: kinematic body with a capsule, like the player.
    GameObject& Mover(const std::string& name, Vector3 at) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        go.AddComponent<Rigidbody>().isKinematic = true;
        go.AddComponent<CapsuleCollider>();
        go.AddComponent<TriggerLog>().log = &log;
        return go;
    }
    // A static trigger zone, like a building entrance.
    GameObject& Zone(const std::string& name, Vector3 at, Vector3 size = {2, 2, 2}) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        go.AddComponent<TriggerLog>().log = &log;
        return go;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    EngineContext ctx;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TriggerContactTest, EnterAndExitReachBothObjectsAndExitsComeFirst) {
    GameObject& player = Mover("Player", {0, 0, 0});
    Zone("A", {0, 0, 0});
    Zone("B", {10, 0, 0});
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player enter A", "A enter Player"}));
    ctx.RunFrame();
    EXPECT_TRUE(Take().empty()) << "a lasting contact reports nothing";

    // A teleport from A into B within one frame: the next step exits A, then enters B.
    player.transform().SetPosition({10, 0, 0});
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player exit A", "A exit Player", "Player enter B", "B enter Player"}));

    player.transform().SetPosition({30, 0, 0});
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player exit B", "B exit Player"}));
}

// Ways a contact ends silently, and how it comes back.
struct SilentCase {
    const char* name;
    std::function<void(GameObject& player, GameObject& zone)> drop;
    std::function<void(GameObject& player, GameObject& zone)> restore;  // null: the contact never comes back
};

class SilentDropTest : public TriggerContactTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentDropTest, DropsWithoutExitAndEntersAgainWhenRestored) {
    const SilentCase& c = GetParam();
    GameObject& player = Mover("Player", {0, 0, 0});
    GameObject& zone = Zone("Zone", {0, 0, 0});
    ctx.RunFrame();
    ASSERT_EQ(Take().size(), 2u);

    c.drop(player, zone);
    ctx.RunFrames(2);
    EXPECT_TRUE(Take().empty()) << "no exit call when the contact is dropped";
    EXPECT_EQ(ctx.Get<PhysicsWorld>().ContactCount(), 0u);

    if (!c.restore) return;
    c.restore(player, zone);
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player enter Zone", "Zone enter Player"})) << "still overlapping: enters again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentDropTest,
    ::testing::Values(SilentCase{"ZoneColliderDisabled",
                                 [](GameObject&, GameObject& z) { z.GetComponent<BoxCollider>()->SetEnabled(false); },
                                 [](GameObject&, GameObject& z) { z.GetComponent<BoxCollider>()->SetEnabled(true); }},
                      SilentCase{
                          "PlayerColliderDisabled",
                          [](GameObject& p, GameObject&) { p.GetComponent<CapsuleCollider>()->SetEnabled(false); },
                          [](GameObject& p, GameObject&) { p.GetComponent<CapsuleCollider>()->SetEnabled(true); }},
                      SilentCase{"ZoneDeactivated", [](GameObject&, GameObject& z) { z.SetActive(false); },
                                 [](GameObject&, GameObject& z) { z.SetActive(true); }},
                      SilentCase{"PlayerDeactivated", [](GameObject& p, GameObject&) { p.SetActive(false); },
                                 [](GameObject& p, GameObject&) { p.SetActive(true); }},
                      SilentCase{"ZoneDestroyed", [](GameObject&, GameObject& z) { Destroy(z); }, nullptr},
                      SilentCase{"PlayerDestroyed", [](GameObject& p, GameObject&) { Destroy(p); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Which pairs make contacts: at least one trigger, at least one collider under a rigidbody, not both under the
// same body.
struct PairCase {
    const char* name;
    bool aBody, aTrigger, bBody, bTrigger;
    bool sameBody;
    bool contact;
};

class PairingTest : public TriggerContactTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairingTest, PairsOnlyWhatTheEnginePairs) {
    const PairCase& c = GetParam();
    GameObject& a = GameObject::Create("A");
    a.AddComponent<SphereCollider>().isTrigger = c.aTrigger;
    if (c.aBody) a.AddComponent<Rigidbody>();
    a.AddComponent<TriggerLog>().log = &log;
    GameObject& b = GameObject::Create("B", c.sameBody ? &a.transform() : nullptr);
    b.transform().SetPosition({0.5f, 0, 0});
    b.AddComponent<SphereCollider>().isTrigger = c.bTrigger;
    if (c.bBody) b.AddComponent<Rigidbody>();
    b.AddComponent<TriggerLog>().log = &log;
    ctx.RunFrame();
    EXPECT_EQ(ctx.Get<PhysicsWorld>().ContactCount(), c.contact ? 1u : 0u);
    bool aEntered = false;
    for (auto& line : log) aEntered = aEntered || line == "A enter B";
    EXPECT_EQ(aEntered, c.contact);
}

INSTANTIATE_TEST_SUITE_P(Cases, PairingTest,
                         ::testing::Values(PairCase{"StaticTriggerStaticSolid", false, true, false, false, false,
                                                    false},
                                           PairCase{"StaticTriggers", false, true, false, true, false, false},
                                           PairCase{"MovingSolidStaticSolid", true, false, false, false, false, false},
                                           PairCase{"MovingSolidStaticTrigger", true, false, false, true, false, true},
                                           PairCase{"MovingTriggerStaticSolid", true, true, false, false, false, true},
                                           PairCase{"MovingTriggerMovingSolid", true, true, true, false, false, true},
                                           PairCase{"OneBodyTwoColliders", true, true, false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerContactTest, DisabledBehavioursAndTheBodyObjectAreCalled) {
    // The digging tool: a trigger on a child of the walking body touches a static cube.
    GameObject& player = Mover("Player", {0, 0, 0});
    GameObject& tool = GameObject::Create("Tool", &player.transform());
    tool.transform().SetLocalPosition({0, 0, 5});
    tool.AddComponent<SphereCollider>().isTrigger = true;
    auto& toolLog = tool.AddComponent<TriggerLog>();
    toolLog.log = &log;
    toolLog.SetEnabled(false);
    GameObject& cube = GameObject::Create("Cube");
    cube.AddComponent<BoxCollider>();
    cube.transform().SetPosition({0, 0, 5.5f});
    cube.AddComponent<TriggerLog>().log = &log;
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Tool enter Cube", "Player enter Cube", "Cube enter Tool"}));
}

TEST_F(TriggerContactTest, ObjectDestroyedInACallbackGetsNoFurtherCalls) {
    GameObject& player = Mover("Player", {0, 0, 0});
    Ref<GameObject> coin = &Zone("Coin", {0, 0, 0});
    player.GetComponent<TriggerLog>()->onEnter = [](Collider& other) { Destroy(other.gameObject()); };
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player enter Coin"})) << "the coin was destroyed before its turn";
    EXPECT_FALSE(coin);
    ctx.RunFrame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerContactTest, StaticTriggersMovedByTheirParentAreFoundWhereTheyAre) {
    Mover("Player", {0, 0, 0});
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetPosition({20, 0, 0});
    GameObject& zone = Zone("Zone", {20, 0, 0});
    zone.transform().SetParent(&holder.transform());
    ctx.RunFrame();
    EXPECT_TRUE(Take().empty());
    holder.transform().SetPosition({0, 0, 0});  // the zone moves with it, far across the broadphase
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player enter Zone", "Zone enter Player"}));
}

// A static collider remembers between moves that it has no body, until a body or a parent changes anywhere: a coin
// that spun where it lay and rested is found where it goes next, and one put under a body after resting moves.
TEST_F(TriggerContactTest, ACoinThatMovesAgainAfterRestingIsFoundWhereItWent) {
    Mover("Player", {0, 0, 0});
    GameObject& coin = GameObject::Create("Coin");
    coin.transform().SetPosition({10, 0, 0});
    coin.AddComponent<SphereCollider>().isTrigger = true;
    coin.AddComponent<TriggerLog>().log = &log;
    Zone("Zone", {40, 0, 0});
    GameObject& cart = GameObject::Create("Cart");
    cart.transform().SetPosition({40, 0, 0});
    cart.AddComponent<Rigidbody>().isKinematic = true;
    for (int i = 0; i < 5; ++i) {
        coin.transform().Rotate({0, 30, 0});  // spins where it lies
        ctx.RunFrame();
    }
    ctx.RunFrames(3);  // rests
    EXPECT_TRUE(Take().empty());

    coin.transform().SetPosition({0.5f, 0, 0});  // moves again, into the player
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player enter Coin", "Coin enter Player"}));
    ctx.RunFrames(3);

    coin.transform().SetParent(&cart.transform(), false);  // onto the cart: it moves with a body now
    coin.transform().SetLocalPosition({0, 0, 0});
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player exit Coin", "Coin exit Player", "Coin enter Zone", "Zone enter Coin"}))
        << "a static coin never pairs with the static zone";
}

// Turning a centred sphere alone changes nothing, so its turns are not synced; a shape that a turn moves is
// found where the turn takes it, also when its centre was moved off the origin after it was enabled.
TEST_F(TriggerContactTest, TurnsMoveOnlyShapesThatTurnWithTheirObject) {
    Mover("Player", {0, 0, 0});
    GameObject& lever = GameObject::Create("Lever");
    lever.transform().SetPosition({-4, 0, 0});
    auto& end = lever.AddComponent<SphereCollider>();
    end.isTrigger = true;
    end.radius = 0.5f;
    lever.AddComponent<TriggerLog>().log = &log;
    ctx.RunFrames(2);
    lever.transform().Rotate({0, 90, 0});
    ctx.RunFrame();
    EXPECT_TRUE(Take().empty()) << "centred: the turn moved nothing";

    end.center = {-4, 0, 0};  // now a turn swings it round
    end.ShapeChanged();
    ctx.RunFrame();
    EXPECT_TRUE(Take().empty());
    lever.transform().Rotate({0, 90, 0});  // half way round, local -x faces world +x: (-4,0,0) + (4,0,0)
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Player enter Lever", "Lever enter Player"}));
}

TEST_F(TriggerContactTest, AddingARigidbodyMakesResidentCollidersMove) {
    GameObject& crate = GameObject::Create("Crate");
    crate.AddComponent<SphereCollider>();
    crate.AddComponent<TriggerLog>().log = &log;
    Zone("Zone", {0, 0, 0});
    ctx.RunFrame();
    EXPECT_TRUE(Take().empty()) << "two static colliders never pair";
    auto& body = crate.AddComponent<Rigidbody>();
    ctx.RunFrame();
    EXPECT_EQ(Take(), (Log{"Crate enter Zone", "Zone enter Crate"}));
    Destroy(body);
    ctx.RunFrames(2);
    EXPECT_EQ(Take(), (Log{"Crate exit Zone", "Zone exit Crate"})) << "static again: the pair ends";
}

}  // namespace
}  // namespace platform
