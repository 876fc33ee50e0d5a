/*
 * Feeds a joystick from direct values, the pointer, the keyboard and a driver, and checks the
 * direction that comes out; a separate test covers the haptics counters. The fixture lays the
 * joystick over the lower part of a canvas. Pointer, key and driver input is set first and takes
 * effect when the engine context runs a frame, after which the tests read direction, drag state
 * and click counts. Pixels turn into a direction through the radius and the screen size, so the
 * coordinates in the tests depend on both.
 */
#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/input/DirectInputDriver.h"
#include "platform/input/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

// The engine context is a member, so it exists before SetUp creates objects in it. The raw
// pointers only refer to those objects and are set anew for each test.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetPrintToStderr(false);
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // The lower 60% of the screen is the joystick's area.
        GameObject& area = GameObject::Create("Joystick", &canvas->transform());
        auto& rt = area.AddComponent<RectTransform>();
        // With the anchors stretched and both size delta and position zero, the rectangle is
        // exactly the anchored area: on a 1080 by 1920 screen it reaches up to y = 1152.
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 0.6f});
        rt.SetSizeDelta({0, 0});
        rt.SetAnchoredPosition({0, 0});
        stick = &area.AddComponent<Joystick>();
        stick->radius = 150;
    }
    void TearDown() override { Debug::SetPrintToStderr(true); }
    // Each call is one whole frame. A test that needs several pointer changes within a frame calls
    // Input::SetPointer itself.
    void Pointer(Vector2 p, bool held) {
        Input::SetPointer(p, held);
        ctx.RunFrame();
    }
    EngineContext ctx;
    GameObject* canvas = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, DeadZoneAndClampingShapeEveryInput) {
    stick->deadZone = 0.2f;
    struct Case {
        Vector2 in, out;
        AxisOptions axes;
    };
    // The order of shaping matters: the locked axis is dropped first, then the dead zone and the
    // rim are applied to what remains. For {2, 0.5} with Vertical, dropping x leaves length 0.5,
    // which is kept; normalising first would have shrunk y to about 0.24.
    const Case cases[] = {
        {{0.1f, 0.1f}, {0, 0}, AxisOptions::Both},    // inside the dead zone
        {{0.2f, 0}, {0, 0}, AxisOptions::Both},       // on its edge
        {{0.25f, 0}, {0.25f, 0}, AxisOptions::Both},  // just beyond: kept, not rescaled
        {{0.6f, -0.3f}, {0.6f, -0.3f}, AxisOptions::Both},
        {{3, 4}, {0.6f, 0.8f}, AxisOptions::Both},  // beyond the rim: normalised
        {{0.5f, 0.9f}, {0.5f, 0}, AxisOptions::Horizontal},
        {{0.15f, 0.9f}, {0, 0}, AxisOptions::Horizontal},  // the locked axis does not count for the dead zone
        {{2, 0.5f}, {0, 0.5f}, AxisOptions::Vertical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.x) + ", " + std::to_string(c.in.y));
        stick->axisOptions = c.axes;
        // No frame runs in this loop, so the shaped value must be readable straight after the
        // call.
        stick->SetInput(c.in);
        EXPECT_NEAR(stick->Horizontal(), c.out.x, 1e-5f);
        EXPECT_NEAR(stick->Vertical(), c.out.y, 1e-5f);
    }
}

TEST_F(JoystickTest, PointerDragsSteerFromWhereThePointerWentDown) {
    Pointer({500, 400}, true);
    EXPECT_TRUE(stick->isDragging());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    Pointer({575, 400}, true);  // half a radius to the right
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-5f);
    // Still measured from the press at (500, 400), not from the last position: (100 - 400) / 150 =
    // -2, which clamps to -1.
    Pointer({500, 100}, true);  // two radii down: clamped
    EXPECT_NEAR(stick->Vertical(), -1.0f, 1e-5f);
    Pointer({500, 100}, false);
    EXPECT_FALSE(stick->isDragging());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));

    // On a half-size screen the radius is half as many pixels.
    Screen::SetResolution(540, 960);
    Pointer({200, 200}, true);
    // The radius is now 75 pixels, so a move of 37.5 gives 0.5.
    Pointer({237.5f, 200}, true);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    Pointer({237.5f, 200}, false);

    // Above the area (the upper 40% of the screen) the pointer does not steer.
    Pointer({270, 900}, true);
    EXPECT_FALSE(stick->isDragging());
    Pointer({270, 900}, false);
}

TEST_F(JoystickTest, APressOnAButtonClicksItAndDoesNotSteer) {
    GameObject& go = GameObject::Create("DynamiteButton", &canvas->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta({200, 200});
    rt.SetAnchoredPosition({300, -700});  // inside the joystick's area, drawn above it
    go.AddComponent<Image>();
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    Subscription s = button.onClick.Add([&] { ++clicks; });
    // The button's centre is the canvas centre plus its offset: (540 + 300, 960 - 700) = (840,
    // 260). The click counts on the frame of the press, before any release.
    Pointer({840, 260}, true);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(stick->isDragging());
    // The pointer moves 100 pixels while held, well over half a radius, yet a press the button
    // took must not turn into a drag.
    Pointer({940, 260}, true);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    Pointer({940, 260}, false);
    Pointer({300, 260}, true);  // beside the button: steering
    EXPECT_TRUE(stick->isDragging());
    EXPECT_EQ(clicks, 1);
}

TEST_F(JoystickTest, PressesAndReleasesInsideOneFrameEachCount) {
    GameObject& go = GameObject::Create("DynamiteButton", &canvas->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta({200, 200});
    rt.SetAnchoredPosition({300, -700});
    go.AddComponent<Image>();
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    Subscription s = button.onClick.Add([&] { ++clicks; });
    // A click shorter than a frame: down and up before the frame reads the pointer.
    Input::SetPointer({840, 260}, true);
    Input::SetPointer({840, 260}, false);
    ctx.RunFrame();
    EXPECT_EQ(clicks, 1);
    // Both edges are reported for the same frame, although the pointer was already up again when
    // the frame ran.
    EXPECT_TRUE(Input::pointerPressedThisFrame());
    EXPECT_TRUE(Input::pointerReleasedThisFrame());
    ctx.RunFrame();
    EXPECT_EQ(clicks, 1) << "a click is not repeated on the next frame";
    // Two quick clicks in one frame are two clicks; a quick tap on the joystick's area leaves it at rest.
    for (bool held : {true, false, true, false}) Input::SetPointer({840, 260}, held);
    ctx.RunFrame();
    EXPECT_EQ(clicks, 3);
    Input::SetPointer({300, 260}, true);
    Input::SetPointer({300, 260}, false);
    ctx.RunFrame();
    EXPECT_FALSE(stick->isDragging());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

TEST_F(JoystickTest, KeyboardSteersUnlessADriverDoes) {
    // Two keys give (1, 1), which is clamped to length 1, hence 0.7071 on each axis. Keys stay
    // down until released, so they are not set again for later frames.
    Input::SetKey(KeyCode::W, true);
    Input::SetKey(KeyCode::RightArrow, true);
    ctx.RunFrame();
    EXPECT_NEAR(stick->Horizontal(), 0.70710677f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.70710677f, 1e-5f);

    auto driver = std::make_shared<DirectInputDriver>();
    Input::SetDriver(driver);
    driver->stick = Vector2{-1, 0};
    ctx.RunFrame();
    EXPECT_EQ(stick->Direction(), Vector2(-1, 0));
    // The driver stays installed but offers no direction, so the keys that are still held steer
    // again.
    driver->stick.reset();
    ctx.RunFrame();
    EXPECT_NEAR(stick->Vertical(), 0.70710677f, 1e-5f);
    Input::ReleaseAll();
    ctx.RunFrame();
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_EQ(Joystick::Current(), stick);
}

TEST(HapticsTest, PlayedHapticsAreCountedByKind) {
    EngineContext ctx;
    Haptics::Play(HapticType::MediumImpact);
    // Lets engine time move on, so the second entry in the history gets a later time than the
    // first.
    ctx.RunFrame();
    Haptics::Play(HapticType::MediumImpact);
    Haptics::Play(HapticType::Success);
    // None leaves no trace: four calls give a total of 3 and three history entries.
    Haptics::Play(HapticType::None);
    EXPECT_EQ(Haptics::Count(HapticType::MediumImpact), 2);
    EXPECT_EQ(Haptics::Count(HapticType::Success), 1);
    EXPECT_EQ(Haptics::Count(HapticType::HeavyImpact), 0);
    EXPECT_EQ(Haptics::TotalCount(), 3);
    ASSERT_EQ(Haptics::History().size(), 3u);
    EXPECT_DOUBLE_EQ(Haptics::History()[0].time, 0.0);
    EXPECT_GT(Haptics::History()[1].time, 0.0);
    Haptics::Clear();
    EXPECT_EQ(Haptics::TotalCount(), 0);
}

}  // namespace
