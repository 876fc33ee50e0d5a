// Steering by the joystick relative to the camera, the walking speed, the movement lock, parking at a town
// building, the follow slots, the tool models and the work animations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/npc/TouristCoin.h"
#include "game/player/PlayerDetection.h"
#include "platform/core/Time.h"
#include "platform/input/Haptics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/storage/Prefs.h"
#include "tests/game/digloop/SmallWorld.h"

using namespace dunmere;
using platform::Vector2;
using platform::Vector3;

namespace {

// Each test gets its own engine context and small world, and has to call Load before it uses
// player() or animator(), because both go through the PlayerManager of the loaded scene. The
// context is declared before the world, so it exists when the world's constructor registers its
// input driver and scene, and it is destroyed after the world.
class PlayerMovementTest : public ::testing::Test {
protected:
    void Load() { world.Load(ctx); }
    // Looked up on each call instead of being stored, since some tests load the world again inside
    // a loop and an earlier reference would then be out of date.
    PlayerMovement& player() { return world.player(); }
    platform::Animator& animator() { return *player().GetComponentInChildren<platform::Animator>(); }

    // Steers for `frames` frames and returns the distance walked per second, in x and z.
    Vector3 Walk(Vector2 stick, int frames) {
        world.driver->stick = stick;
        ctx.RunFrame();  // the first frame sets the velocity, the navigation step moves by it
        // The start point is taken after that first frame, so the measured stretch covers exactly
        // `frames` frames of movement.
        const Vector3 from = player().transform().position();
        ctx.RunFrames(frames);
        // Clears the stick without running another frame, so a caller still sees the velocity, the
        // walking flag and the speed vector of the last steered frame.
        world.driver->stick.reset();
        Vector3 d = player().transform().position() - from;
        d.y = 0;
        // Counts 60 frames to a second: 30 frames are 0.5 s, so 2.5 units walked come out as 5
        // units per second.
        return d / (static_cast<float>(frames) / 60.0f);
    }

    platform::EngineContext ctx;
    digtest::SmallWorld world;
};

// Deflection gives only the direction, so 0.05 walks as fast as 1.0, while PlayerSpeedVector keeps
// the raw stick value. The smallest case counts as input because the small world sets the
// joystick's dead zone to 0.
TEST_F(PlayerMovementTest, ASlightDeflectionWalksAtFullSpeed) {
    Load();
    ASSERT_FLOAT_EQ(player().PlayerSpeed(), 5.0f);
    for (float deflection : {0.05f, 0.3f, 1.0f}) {
        SCOPED_TRACE(deflection);
        const Vector3 v = Walk({0, deflection}, 30);
        EXPECT_NEAR(v.magnitude(), 5.0f, 0.05f);
        EXPECT_NEAR(v.x, 0.0f, 0.01f);
        EXPECT_NEAR(player().agent()->velocity().magnitude(), 5.0f, 1e-4f);
        EXPECT_TRUE(player().IsPlayerWalking);
        EXPECT_EQ(PlayerManager::Instance()->PlayerSpeedVector, (Vector2{0, deflection}));
    }
}

TEST_F(PlayerMovementTest, TheStickIsTurnedByTheCameraHeading) {
    struct Case {
        float yaw;
        Vector2 stick;
        Vector3 expected;  // world direction on the ground
    };
    // With a yaw of 90 the camera looks along +x, so stick up walks to +x and stick right walks to
    // -z. At 45 both axes get the same share, 0.7071.
    const Case cases[] = {
        {0, {0, 1}, {0, 0, 1}},    {90, {0, 1}, {1, 0, 0}},   {90, {1, 0}, {0, 0, -1}},
        {180, {0, 1}, {0, 0, -1}}, {-90, {0, 1}, {-1, 0, 0}}, {45, {0, 1}, {0.7071f, 0, 0.7071f}},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        // The pitch of 45 stays in place for each heading, so a camera that looks down must not
        // bend the ground direction.
        world.camera().SetEulerAngles({45, c.yaw, 0});
        // Each case starts from the origin again, so the walks do not add up and drift towards the
        // edge of the ground.
        player().agent()->Warp({0, 0, 0});
        const Vector3 v = Walk(c.stick, 20).normalized();
        EXPECT_NEAR(v.x, c.expected.x, 0.01f);
        EXPECT_NEAR(v.z, c.expected.z, 0.01f);
        // The character turns towards where it walks.
        EXPECT_LT(Vector3::Angle(player().transform().forward(), c.expected), 1.0f);
    }
}

TEST_F(PlayerMovementTest, TheUpgradedSpeedIsClampedToMaxSpeed) {
    struct Case {
        int level;
        float speed;
    };
    // 5 x 1.06^level, raised to a whole number; above 20 the clamp holds it.
    for (const Case& c : {Case{0, 5}, Case{15, 12}, Case{31, 20}, Case{60, 20}}) {
        SCOPED_TRACE(c.level);
        // The level is stored before Load, so the player starts up with the upgraded speed.
        platform::Prefs::SetInt(world.speed.LevelKey(), c.level);
        // The upgrade itself goes past the limit: level 15 gives 11.98, raised to 12, but level 31
        // gives 30.4, raised to 31. The 20 expected for that case therefore comes from the
        // player's clamp and not from the upgrade.
        EXPECT_GE(world.speed.GetValueAmount(), static_cast<int>(c.speed));
        Load();
        EXPECT_FLOAT_EQ(player().PlayerSpeed(), c.speed);
        EXPECT_NEAR(Walk({1, 0}, 20).magnitude(), c.speed, 0.05f);
    }
}

TEST_F(PlayerMovementTest, ACentredStickStopsTheWorkAnimationAndLeavesTheVelocityAlone) {
    Load();
    // The state is set by hand, without a dig site. The work animation follows from it while the
    // stick is deflected.
    player().animState = PlayerAnimState::Dig;
    // The stick is set directly because Walk would clear it at the end, and the next checks need
    // it held.
    world.driver->stick = Vector2{1, 0};
    ctx.RunFrames(3);
    EXPECT_TRUE(animator().GetBool("IsDigging"));
    EXPECT_NEAR(animator().GetFloat("Velocity"), 5.0f, 1e-3f);
    // A centred stick is a value of zero, which is different from the empty stick that Walk leaves
    // behind.
    world.driver->stick = Vector2{0, 0};
    ctx.RunFrame();
    EXPECT_FALSE(player().IsPlayerWalking);
    EXPECT_FALSE(animator().GetBool("IsDigging"));
    EXPECT_EQ(PlayerManager::Instance()->PlayerSpeedVector, Vector2{});
}

TEST_F(PlayerMovementTest, DisabledMovementIgnoresTheStick) {
    Load();
    // The lock acts within the call: the agent is off and the animator's Velocity is 0 before
    // another frame runs.
    PlayerManager::Instance()->DisableMovement(true);
    EXPECT_TRUE(player().isMovementDisable);
    EXPECT_FALSE(player().agent()->enabled());
    EXPECT_FLOAT_EQ(animator().GetFloat("Velocity"), 0.0f);
    const Vector3 at = player().transform().position();
    world.driver->stick = Vector2{0, 1};
    ctx.RunFrames(10);
    EXPECT_EQ(player().transform().position(), at);
    // The stick is still held from above, so walking resumes with no new input.
    PlayerManager::Instance()->DisableMovement(false);
    EXPECT_TRUE(player().agent()->enabled());
    ctx.RunFrames(10);
    // Ten frames at 5 units per second cover about 0.8 units, so a limit of 0.5 leaves room for
    // the frame that first sets the velocity.
    EXPECT_GT(player().transform().position().z, at.z + 0.5f);
}

TEST_F(PlayerMovementTest, ParkingAtATownBuildingKeepsTheHeightAndTakesTheTurn) {
    Load();
    auto& stand = platform::GameObject::Create("Stand");
    // The stand is 3 units up and turned by 90 degrees, so a copied height or a missed turn would
    // show in the checks below.
    stand.transform().SetPositionAndRotation({4, 3, -6}, platform::Quaternion::Euler(0, 90, 0));
    const float height = player().transform().position().y;
    PlayerManager::Instance()->TakePositionToTown(&stand.transform());
    EXPECT_EQ(player().transform().position(), (Vector3{4, height, -6}));
    EXPECT_LT(platform::Quaternion::Angle(player().transform().rotation(), stand.transform().rotation()), 0.01f);
    // Parking also locks movement, with no separate DisableMovement call.
    EXPECT_TRUE(player().isMovementDisable);
    // No stand: the player stays.
    PlayerManager::Instance()->TakePositionToTown(nullptr);
    EXPECT_EQ(player().transform().position(), (Vector3{4, height, -6}));
}

// Slots go right, left, then one step further out on each side. With a spacing of 2.5 the fourth
// slot lies at x = -2 x 2.5 = -5 in the player's own space.
TEST_F(PlayerMovementTest, FollowSlotsAlternateRightAndLeftAtGrowingDistance) {
    for (float spacing : {1.0f, 2.5f}) {
        SCOPED_TRACE(spacing);
        Load();
        auto& follow = *player().GetComponent<PlayerFollowData>();
        follow.distanceX = spacing;
        // The second pass begins with an empty list as well, because Load builds a new player.
        EXPECT_TRUE(follow.followTransList.empty());
        // One slot per hire, whatever count the event carries.
        for (int hired : {1, 2, 7, 4}) HelperManager::Instance()->OnUpdateFollowPoint(hired);
        ASSERT_EQ(follow.followTransList.size(), 4u);
        const float expected[] = {1, -1, 2, -2};
        for (int i = 0; i < 4; ++i) {
            const auto& slot = follow.followTransList[static_cast<std::size_t>(i)];
            EXPECT_EQ(slot->gameObject().name(), "FollowPoint");
            EXPECT_EQ(slot->parent(), &player().transform());
            EXPECT_EQ(slot->localPosition(), (Vector3{expected[i] * spacing, 0, 0}));
            // The slot is stored relative to the player, but GetFollowPos returns a world
            // position.
            EXPECT_EQ(follow.GetFollowPos(i), player().transform().TransformPoint(slot->localPosition()));
        }
    }
}

TEST_F(PlayerMovementTest, TheToolEventShowsTheModelsOfEachTool) {
    struct Case {
        PlayerToolType type;
        bool shovel, axe, shovelOnBag, axeOnBag;
    };
    Load();
    auto& tool = *player().playerTool();
    // A tool is either in the hand or on the bag, so its two models show opposite states.
    // PickaxeTool is the value that brings out the shovel model.
    for (const Case& c : {Case{PlayerToolType::PickaxeTool, true, false, false, true},
                          Case{PlayerToolType::AxeTool, false, true, true, false},
                          Case{PlayerToolType::None, false, false, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        PlayerManager::Instance()->UpdatePlayerTool(c.type);
        EXPECT_EQ(tool.ShovelTool->activeSelf(), c.shovel);
        EXPECT_EQ(tool.AxeTool->activeSelf(), c.axe);
        EXPECT_EQ(tool.ShovelOnBag->activeSelf(), c.shovelOnBag);
        EXPECT_EQ(tool.AxeOnBag->activeSelf(), c.axeOnBag);
    }
    // A value outside the enumeration changes nothing.
    tool.SetPlayerTool(static_cast<PlayerToolType>(7));
    // The last valid value was None, so both tools must still be on the bag after the unknown
    // value.
    EXPECT_TRUE(tool.ShovelOnBag->activeSelf());
    EXPECT_FALSE(tool.ShovelTool->activeSelf());
}

TEST_F(PlayerMovementTest, AWorkFlagStaysUntilNoneIsAskedFor) {
    Load();
    auto& anim = *player().animationControl();
    anim.SetPlayerAnim(PlayerAnimState::Dig);
    // Asking for Cut does not take back Dig. Code that switches from one kind of work to another
    // has to pass through None, or both flags stay set.
    anim.SetPlayerAnim(PlayerAnimState::Cut);
    EXPECT_TRUE(animator().GetBool("IsDigging"));
    EXPECT_TRUE(animator().GetBool("IsCutting"));
    anim.SetPlayerAnim(PlayerAnimState::None);
    EXPECT_FALSE(animator().GetBool("IsDigging"));
    EXPECT_FALSE(animator().GetBool("IsCutting"));
}

TEST_F(PlayerMovementTest, ATouristCoinTouchingThePickUpTriggerPlaysAHaptic) {
    Load();
    auto& detection = platform::GameObject::Create("Detection", &player().transform());
    detection.AddComponent<platform::SphereCollider>().isTrigger = true;
    detection.AddComponent<PlayerDetection>();
    // The body goes on the player, the parent of the trigger, while the coins carry only
    // colliders.
    player().gameObject().AddComponent<platform::Rigidbody>();
    ctx.RunFrame();
    // The haptic count is a running total, so the checks compare with this starting value instead
    // of with zero.
    const int before = platform::Haptics::Count(platform::HapticType::MediumImpact);
    auto drop = [&](const char* tag, Vector3 at) {
        auto& coin = platform::GameObject::Create("Coin");
        coin.SetTag(tag);
        coin.transform().SetPosition(at);
        coin.AddComponent<platform::SphereCollider>().radius = 0.2f;
        coin.AddComponent<TouristCoin>();
        // The frame lets the physics step see the new coin before the caller reads the count.
        ctx.RunFrame();
    };
    const Vector3 here = player().transform().position();
    // Both coins have the TouristCoin component and lie at the same place, so the tag alone
    // decides whether the haptic plays.
    drop("Untagged", here);
    EXPECT_EQ(platform::Haptics::Count(platform::HapticType::MediumImpact), before);
    drop("TouristCoin", here);
    EXPECT_EQ(platform::Haptics::Count(platform::HapticType::MediumImpact), before + 1);
}

}  // namespace
