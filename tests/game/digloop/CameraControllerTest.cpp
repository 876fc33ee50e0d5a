// The camera's follow distance and smoothing, the pitch change on entering and leaving a site, and lending the
// camera to look at a target and handing it back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Debug.h"

#include "platform/core/Time.h"
#include "tests/game/digloop/SmallWorld.h"

using namespace dunmere;
using platform::Vector3;

namespace {

class CameraControllerTest : public ::testing::Test {
protected:
    // The flag has to be set before Load, which builds the world from these settings.
    void SetUp() override { world.withCameraController = true; }
    CameraController& camera() { return *CameraController::Instance(); }
    Vector3 playerAt() { return world.player().transform().position(); }

    platform::EngineContext ctx;
    digtest::SmallWorld world;
};

TEST_F(CameraControllerTest, FollowsAtItsDistanceAlongTheLineOppositeItsView) {
    world.Load(ctx);
    ctx.RunFrame();  // a frame after it starts, it jumps to its place
    EXPECT_FLOAT_EQ(camera().MapAreaRotX, 45.0f);
    const Vector3 offset = camera().transform().position() - playerAt();
    EXPECT_NEAR(offset.magnitude(), 20.0f, 0.01f);
    EXPECT_LT(Vector3::Angle(offset, -camera().transform().forward()), 0.01f);
    // At a pitch of 45 degrees the height is 20 * sin(45) = 20 * sqrt(0.5), about 14.14.
    EXPECT_NEAR(offset.y, 20.0f * std::sqrt(0.5f), 0.01f);

    // The player walks away; the camera catches up smoothly, lagging behind but never overshooting.
    world.driver->stick = platform::Vector2{1, 0};
    ctx.RunSeconds(0.5f);
    world.driver->stick.reset();
    // CalculatePosition gives the place the camera is heading for, so this is the distance still
    // to make up. More than 0.3 right after the walk shows that the camera does not simply snap
    // along.
    const float lag = (camera().CalculatePosition() - camera().transform().position()).magnitude();
    EXPECT_GT(lag, 0.3f);
    ctx.RunSeconds(3);
    EXPECT_LT((camera().CalculatePosition() - camera().transform().position()).magnitude(), 0.01f);
    // The view has no sideways turn, so the camera's goal shares the player's x. After a walk
    // towards +x, a larger x would mean that it went past.
    EXPECT_LE(camera().transform().position().x - playerAt().x, 1e-3f);
}

TEST_F(CameraControllerTest, AuthoredValuesOutOfBoundsAreReportedAndReplacedBeforeTheMath) {
    // Three kinds of bad value: not a number, which compares false with every bound and so slips
    // through a plain range test, a negative one and an infinite one.
    world.tuneCamera = [](CameraController& c) {
        c.smoothTime = std::numeric_limits<float>::quiet_NaN();
        c.distanceToPlayer = -5;
        c.DigAreaRotX = std::numeric_limits<float>::infinity();
    };
    platform::LogCapture log;
    world.Load(ctx);
    for (const char* field : {"smoothTime is nan", "distanceToPlayer is -5", "DigAreaRotX is inf"})
        EXPECT_TRUE(log.Contains(platform::LogType::Error, std::string("CameraController 'Main Camera': ") + field))
            << field;
    EXPECT_FLOAT_EQ(camera().smoothTime, 0.3f);
    EXPECT_FLOAT_EQ(camera().distanceToPlayer, CameraController::MinDistanceToPlayer);
    // 60 is the replacement. With the setting left alone the camera tilts to 70, as the entering
    // test shows.
    EXPECT_FLOAT_EQ(camera().DigAreaRotX, 60.0f);
    // The follow still works and stays finite.
    world.driver->stick = platform::Vector2{1, 0};
    ctx.RunSeconds(0.5f);
    const Vector3 p = camera().transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(camera().SettingsProblems().empty());
}

TEST_F(CameraControllerTest, EnteringASiteTiltsToTheDigPitchAndLeavingBack) {
    world.Load(ctx);
    ctx.RunFrame();
    PlayerManager& manager = *PlayerManager::Instance();
    const auto pitch = [&] { return camera().transform().eulerAngles().x; };
    manager.OnTeleportPlayerToDigArea(true);
    EXPECT_TRUE(camera().isCameraZooming);
    // Part of the way after a few frames, within a hundredth of a degree after a quarter second.
    ctx.RunSeconds(0.05f);
    // After 0.05 s the turn from 45 to 70 degrees has begun but is far from done, which rules out
    // a jump.
    EXPECT_GT(pitch(), 46.0f);
    EXPECT_LT(pitch(), 60.0f);
    ctx.RunSeconds(0.22f);
    EXPECT_NEAR(pitch(), 70.0f, 0.01f);
    EXPECT_NEAR(camera().transform().eulerAngles().y, 0.0f, 1e-3f);
    // The follow keeps the distance along the new view line.
    ctx.RunSeconds(3);
    const Vector3 offset = camera().transform().position() - playerAt();
    EXPECT_LT(Vector3::Angle(offset, -camera().transform().forward()), 0.05f);

    manager.OnTeleportPlayerToDigArea(false);
    // The flag drops at once while the camera is still tilted, so it tells which view is wanted,
    // not that a turn is running.
    EXPECT_FALSE(camera().isCameraZooming);
    ctx.RunSeconds(0.27f);
    EXPECT_NEAR(pitch(), 45.0f, 0.01f);
}

TEST_F(CameraControllerTest, ThePitchChangeResumesAStoppedFollow) {
    world.Load(ctx);
    ctx.RunFrame();
    camera().isFollowinPlayer = false;
    const Vector3 at = camera().transform().position();
    world.driver->stick = platform::Vector2{0, 1};
    ctx.RunSeconds(0.5f);
    EXPECT_EQ(camera().transform().position(), at);
    PlayerManager::Instance()->OnTeleportPlayerToDigArea(false);
    ctx.RunSeconds(0.2f);
    // The turn takes a quarter second: at 0.2 s it still runs and the follow stays off, at 0.3 s
    // it is over and the follow is back.
    EXPECT_FALSE(camera().isFollowinPlayer);
    ctx.RunSeconds(0.1f);
    EXPECT_TRUE(camera().isFollowinPlayer);
}

TEST_F(CameraControllerTest, LookingAtATargetAndBackReturnsExactlyAndFollowsOnlyAfterTheTurn) {
    world.Load(ctx);
    ctx.RunSeconds(2);  // settled behind the standing player
    const Vector3 position = camera().transform().position();
    const platform::Quaternion rotation = camera().transform().rotation();
    auto& target = platform::GameObject::Create("LookHere");
    target.transform().SetPositionAndRotation({30, 20, 10}, platform::Quaternion::Euler(30, 120, 0));

    camera().SetTweenCamera(target.transform(), 0.5f);
    // Off from the first moment, or the follow would pull the camera back while it travels to the
    // target.
    EXPECT_FALSE(camera().isFollowinPlayer);
    ctx.RunSeconds(0.6f);
    EXPECT_LT(Vector3::Distance(camera().transform().position(), target.transform().position()), 1e-3f);
    EXPECT_LT(platform::Quaternion::Angle(camera().transform().rotation(), target.transform().rotation()), 0.01f);

    camera().SetCameraToPlayer(0.25f);
    ctx.RunSeconds(0.2f);
    // The return takes 0.25 s. Following before it ends would have two movements setting the
    // camera's position at once.
    EXPECT_FALSE(camera().isFollowinPlayer);
    ctx.RunSeconds(0.1f);
    EXPECT_TRUE(camera().isFollowinPlayer);
    // The player has stood still all along, so the follow position is unchanged and the old pose
    // can be compared directly.
    EXPECT_LT(Vector3::Distance(camera().transform().position(), position), 1e-3f);
    EXPECT_LT(platform::Quaternion::Angle(camera().transform().rotation(), rotation), 1e-3f);
}

}  // namespace
