// The kit's tester overlay: created when remote configuration switches it on, opened by the corner taps in order
// (or F1), showing the kit's state, and its buttons reaching the kit and the other-platform views.
#include "kit/TesterGUI.h"

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/IOSReviewController.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "support/TempDir.h"

namespace Halvane::HyperCasual::test {
namespace {

using privacy::ConsentStatus;
using privacy::ConsentType;

// Launches the kit with consent answered and the given remote "TESTER_GUI_ON", up to its first fetch.
class TesterLaunch {
public:
    // The remote override has to be set before StartAll, or the first fetch would not see the
    // switch. The wait ends when the fetch has been answered, or after five seconds, and one more
    // frame runs before a test looks at the overlay. The check is non-fatal because a constructor
    // cannot use a fatal assertion.
    TesterLaunch(const std::filesystem::path& dir, const char* testerOn)
        : launch(dir, kLocalConfiguration, false,
                 {{ConsentType::PrivacyPolicy, ConsentStatus::Granted},
                  {ConsentType::Analytics, ConsentStatus::Granted}}) {
        platform::SandboxSettings::SetOverride(platform::SandboxRemoteConfig::kSection,
                                               RemoteConfigSandbox({{"TESTER_GUI_ON", testerOn}}));
        launch.StartAll();
        EXPECT_TRUE(launch.RunUntil([] { return FirebaseRemoteConfig::FirebaseConfigFetched(); }, 5.0f));
        launch.context.RunFrame();
    }
    // Null while the remote switch is off, so tests check it before they use it.
    TesterGUI* gui() { return QXSDK::Instance()->testerGui(); }

    // A tap in a corner: down for a frame, then up.
    void Tap(TesterGUI::Corner corner) {
        const float w = static_cast<float>(platform::Screen::width()),
                    h = static_cast<float>(platform::Screen::height());
        const bool left = corner == TesterGUI::Corner::TopLeft || corner == TesterGUI::Corner::BottomLeft;
        const bool top = corner == TesterGUI::Corner::TopLeft || corner == TesterGUI::Corner::TopRight;
        // The vertical axis grows upwards, so the top corners lie at 95 percent of the height. On
        // a 1000 by 2000 screen TopLeft is (50, 1900) and BottomRight is (950, 100).
        const platform::Vector2 at{left ? w * 0.05f : w * 0.95f, top ? h * 0.95f : h * 0.05f};
        // Press and release each get a frame of their own; set within one frame, the press would
        // be overwritten before anything could read it.
        platform::Input::SetPointer(at, true);
        launch.context.RunFrame();
        platform::Input::SetPointer(at, false);
        launch.context.RunFrame();
    }

    KitLaunch launch;
};

class TesterGUITest : public ::testing::Test {
protected:
    // Belongs to the fixture, so the folder outlives the launch that a test creates as a local
    // variable.
    platform::test::TempDir dir;
};

TEST_F(TesterGUITest, OnlyRemoteConfigurationCreatesIt) {
    // Consent is answered and the fetch completes just as in the other tests, so the switch is the
    // only reason for the missing overlay.
    TesterLaunch off(dir.path(), "FALSE");
    EXPECT_EQ(off.gui(), nullptr);
    EXPECT_FALSE(KitLaunch::Exists(TesterGUI::ObjectName));
}

TEST_F(TesterGUITest, TheCornerSequenceOpensItOnlyInOrderAndInTime) {
    using C = TesterGUI::Corner;
    struct Case {
        const char* name;
        std::vector<C> taps;
        float pauseSeconds;  // after the second tap
        bool opens;
    };
    // In the second case BottomLeft breaks the attempt and the next TopLeft starts a new one. In
    // the third, TopLeft begins the sequence only at the second tap, and BottomRight then comes
    // where TopRight is due. The last has the right order but waits five seconds halfway.
    const Case cases[] = {
        {"in order", {C::TopLeft, C::TopRight, C::BottomRight, C::BottomLeft}, 0, true},
        {"a wrong corner, then the sequence again",
         {C::TopLeft, C::BottomLeft, C::TopLeft, C::TopRight, C::BottomRight, C::BottomLeft},
         0,
         true},
        {"out of order", {C::TopRight, C::TopLeft, C::BottomRight, C::BottomLeft}, 0, false},
        {"too slow", {C::TopLeft, C::TopRight, C::BottomRight, C::BottomLeft}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case launches the kit on an empty folder, so neither saved state nor a
        // half-finished sequence reaches the next one.
        platform::test::TempDir caseDir;
        TesterLaunch tester(caseDir.path(), "TRUE");
        ASSERT_NE(tester.gui(), nullptr);
        EXPECT_FALSE(tester.gui()->isOpen()) << "hidden until opened";
        for (std::size_t i = 0; i < c.taps.size(); ++i) {
            tester.Tap(c.taps[i]);
            // Index 1 is the second tap, so the pause falls in the middle of the sequence, where a
            // time limit has to catch it.
            if (i == 1) tester.launch.RunSeconds(c.pauseSeconds);
        }
        EXPECT_EQ(tester.gui()->isOpen(), c.opens);
        // The overlay object is found only after a successful sequence; a closed overlay is absent
        // from the scene, not merely invisible.
        EXPECT_EQ(platform::GameObject::Find(TesterGUI::OverlayName) != nullptr, c.opens);
    }
}

TEST_F(TesterGUITest, ItShowsTheKitsStateAndItsButtonsReachTheKit) {
    TesterLaunch tester(dir.path(), "TRUE");
    ASSERT_NE(tester.gui(), nullptr);
    // The key is held for one frame and released in the next, like a tap, and the overlay has to
    // stay open after the release.
    platform::Input::SetKey(platform::KeyCode::F1, true);
    tester.launch.context.RunFrame();
    platform::Input::SetKey(platform::KeyCode::F1, false);
    tester.launch.context.RunFrame();
    ASSERT_TRUE(tester.gui()->isOpen()) << "F1 opens it";
    const std::string& state = tester.gui()->statusText();
    EXPECT_NE(state.find("Kit 1.32.0 - ALMAX"), std::string::npos) << state;
    EXPECT_NE(state.find("Consent: privacy Granted, analytics Granted"), std::string::npos) << state;
    EXPECT_NE(state.find("Review requests: 0"), std::string::npos) << state;

    ASSERT_TRUE(platform::EventSystem::PressButton("TesterReview"));
    ASSERT_TRUE(platform::EventSystem::PressButton("TesterStore"));
    // The frame after the presses gives the status text a chance to take in the new count and
    // store sheet before it is read again.
    tester.launch.context.RunFrame();
    EXPECT_EQ(tester.launch.Params(IOSReviewController::kSink, "RequestReview").size(), 1u);
    // Reading with at makes a missing call fail the test with an exception. The id is the
    // application's own identifier.
    EXPECT_EQ(tester.launch.Params(IOSReviewController::kSink, "ShowAppInStore").at(0)["appId"], "com.halvane.dunmere");
    EXPECT_NE(tester.gui()->statusText().find("Review requests: 1   store sheet: com.halvane.dunmere"),
              std::string::npos)
        << tester.gui()->statusText();

    ASSERT_TRUE(platform::EventSystem::PressButton("TesterClose"));
    tester.launch.context.RunFrame();
    EXPECT_FALSE(tester.gui()->isOpen());
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
