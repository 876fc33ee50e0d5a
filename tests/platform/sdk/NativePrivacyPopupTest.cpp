/*
 * Exercises the terms and privacy popup without a window, from showing it to the closed message
 * that reaches a named game object. Sandbox settings decide whether the popup accepts itself after
 * a time or waits for the test to answer. Settings and pause configuration come before Show, then
 * frames are run and the popup state, the recorder rows and the messages on the proxy object are
 * compared. Some effects are immediate, such as the popup no longer showing, while the closed
 * message is checked only after further frames.
 */
#include "platform/sdk/NativePrivacyPopup.h"

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/PrivacyPopupPanel.h"
#include "platform/sdk/PrivacySandbox.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// Stands where the framework's proxy object stands: records the messages and the pause notifications it gets.
class MessageRecorder : public Behaviour {
public:
    std::vector<std::string> messages;
    std::vector<bool> pauses;
    bool OnMessage(std::string_view message, std::string_view) override {
        // Copies the text, because the view is not guaranteed to outlive the call.
        messages.emplace_back(message);
        return true;
    }
    // Keeps every flag in order, so a test can tell a pause followed by a resume from a lone
    // notification.
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

class NativePrivacyPopupTest : public ::testing::Test {
protected:
    NativePrivacyPopupTest() {
        Debug::SetPrintToStderr(false);
        // The popup's closed message is addressed by object name, so the receiver must carry
        // exactly this one. The context member is already built when this body runs, so there is a
        // scene to create the object in.
        proxy = &GameObject::Create(NativePrivacyPopup::kProxyObjectName).AddComponent<MessageRecorder>();
    }
    // Shows the popup with fixed texts; the title and both links are compared literally in the
    // tests. Set the override and the pause option before calling it.
    void Show() {
        NativePrivacyPopup::ShowTosAndPrivacyPolicyPopup("Important Notice", "Please accept", "Terms", "Privacy",
                                                         "Accept & Continue", "https://h.games/tos",
                                                         "https://h.games/pp", "You need to accept first.");
    }
    int64_t Recorded(const char* name) {
        return context.Get<AnalyticsRecorder>().Count(NativePrivacyPopup::kSink, std::string_view(name));
    }

    EngineContext context;
    // Not owned: the component belongs to its game object and must not be used once that object is
    // destroyed.
    MessageRecorder* proxy = nullptr;
};

TEST_F(NativePrivacyPopupTest, HeadlessPopupIsAcceptedAfterTheConfiguredTime) {
    // Both dismiss attempts have to fall inside the two seconds before acceptance. At 1.9 s they
    // are already recorded and the popup is still up; at 2.1 s it has been accepted.
    PrivacySandbox::SetOverride({{"popup", {{"acceptAfterSeconds", 2.0}, {"dismissAttempts", 2}}}});
    NativePrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(false);
    Show();
    ASSERT_TRUE(NativePrivacyPopup::IsShowing());
    EXPECT_EQ(NativePrivacyPopup::Current()->title, "Important Notice");
    EXPECT_TRUE(NativePrivacyPopup::Panel()) << "the modal panel is up";

    context.RunSeconds(1.9f);
    EXPECT_TRUE(NativePrivacyPopup::IsShowing());
    EXPECT_TRUE(NativePrivacyPopup::IsCancelMessageShown()) << "the tries to dismiss showed the cancel message";
    EXPECT_EQ(Recorded("TryDismiss"), 2);
    EXPECT_TRUE(proxy->messages.empty());

    context.RunSeconds(0.2f);
    EXPECT_FALSE(NativePrivacyPopup::IsShowing());
    // The popup stops showing at acceptance, but the message and the removal of the panel get two
    // more frames to take effect.
    context.RunFrames(2);
    EXPECT_EQ(proxy->messages, std::vector<std::string>{NativePrivacyPopup::kClosedMessage});
    EXPECT_FALSE(NativePrivacyPopup::Panel());
    EXPECT_EQ(Recorded("Accept"), 1);
    EXPECT_TRUE(proxy->pauses.empty()) << "not configured to pause";
}

TEST_F(NativePrivacyPopupTest, PausesTheGameWhileShownWhenConfigured) {
    PrivacySandbox::SetOverride({{"popup", {{"neverAnswered", true}}}});
    NativePrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(true);
    // Differs from the usual scale of 1, so the last checks can tell restoring the saved value
    // from simply resetting it.
    Time::SetTimeScale(0.5f);
    Show();
    // No frame has run since Show, so the pause, the zero time scale and the notification must all
    // happen inside that call.
    EXPECT_TRUE(Application::isPaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(proxy->pauses, std::vector<bool>{true});

    context.RunSeconds(30.0f);
    EXPECT_TRUE(NativePrivacyPopup::IsShowing()) << "never answered";

    // Accept undoes the pause within the call as well; again no frame runs before the checks.
    NativePrivacyPopup::Accept();
    EXPECT_FALSE(Application::isPaused());
    EXPECT_EQ(Time::timeScale(), 0.5f) << "the game's own time scale comes back";
    EXPECT_EQ(proxy->pauses, (std::vector<bool>{true, false}));
}

TEST_F(NativePrivacyPopupTest, LinksOpenAndASecondShowIsIgnored) {
    PrivacySandbox::SetOverride({{"popup", {{"neverAnswered", true}}}});
    Show();
    NativePrivacyPopup::OpenPrivacyPolicy();
    NativePrivacyPopup::OpenTermsOfService();
    // The policy was opened before the terms, so this order would expose swapped links.
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://h.games/pp", "https://h.games/tos"}));

    LogCapture log;
    NativePrivacyPopup::ShowTosAndPrivacyPolicyPopup("Other", "", "", "", "", "", "", "");
    // The second call must leave the visible popup untouched, though it is still recorded, which
    // gives a count of 2.
    EXPECT_EQ(NativePrivacyPopup::Current()->title, "Important Notice");
    EXPECT_TRUE(log.Contains(LogType::Warning, "already shown"));
    EXPECT_EQ(Recorded("ShowTosAndPrivacyPolicyPopup"), 2) << "the ignored call is recorded too";

    // Nothing to do once it is gone.
    NativePrivacyPopup::Accept();
    NativePrivacyPopup::OpenPrivacyPolicy();
    NativePrivacyPopup::Accept();
    // Once the popup is gone, opening a link adds no address and a second Accept adds no row.
    EXPECT_EQ(Application::openedUrls().size(), 2u);
    EXPECT_EQ(Recorded("Accept"), 1);
}

// The player answers the panel in a window; headless tests press it through the same event system.
TEST_F(NativePrivacyPopupTest, PanelButtonsAnswerThePopup) {
    PrivacySandbox::SetOverride({{"popup", {{"neverAnswered", true}}}});
    Show();
    context.RunFrame();
    GameObject* panel = NativePrivacyPopup::Panel().get();
    // Stops the test here if there is no panel, since the next line dereferences the pointer.
    ASSERT_NE(panel, nullptr);
    auto* view = panel->GetComponent<PrivacyPopupPanel>();
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(EventSystem::PressButton(PrivacyPopupPanel::kTermsButtonName));
    ASSERT_TRUE(EventSystem::PressButton(PrivacyPopupPanel::kPrivacyButtonName));
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://h.games/tos", "https://h.games/pp"}));

    // A press beside the notice lands on the blocker: the cancel message appears, the popup stays.
    EXPECT_FALSE(GameObject::Find("PrivacyPopup/Panel/CancelMessage"));
    // Its centre is under the notice, which swallows the press.
    EXPECT_FALSE(EventSystem::PressButton(PrivacyPopupPanel::kBlockerName));
    EXPECT_FALSE(view->cancelMessageVisible());
    // PressButton aims at the centre, which the notice covers, so a press on the blocker needs a
    // point of its own: 10 units in from the corner of its screen rectangle.
    Rect screen = RectTransform::ScreenRectOf(GameObject::Find(PrivacyPopupPanel::kBlockerName)->transform());
    // A non-null result means that some object took the press; the cancel message below shows it
    // was the blocker.
    ASSERT_NE(EventSystem::Press({screen.x + 10, screen.y + 10}), nullptr);
    EXPECT_TRUE(view->cancelMessageVisible());
    EXPECT_TRUE(GameObject::Find("PrivacyPopup/Panel/CancelMessage"));
    EXPECT_TRUE(NativePrivacyPopup::IsShowing());

    ASSERT_TRUE(EventSystem::PressButton(PrivacyPopupPanel::kAcceptButtonName));
    EXPECT_FALSE(NativePrivacyPopup::IsShowing());
    context.RunFrames(2);
    EXPECT_EQ(proxy->messages, std::vector<std::string>{NativePrivacyPopup::kClosedMessage});
    EXPECT_EQ(GameObject::Find(PrivacyPopupPanel::kObjectName), nullptr);
}

TEST_F(NativePrivacyPopupTest, MissingReceiverIsLogged) {
    Destroy(proxy->gameObject());
    // Lets the destruction take effect before the popup looks for its receiver. From here on
    // `proxy` no longer points to a live component.
    context.RunFrame();
    PrivacySandbox::SetOverride({{"popup", {{"acceptAfterSeconds", 0.0}}}});
    LogCapture log;
    Show();
    // With acceptAfterSeconds at 0 the popup closes itself during these frames, so no Accept call
    // is needed.
    context.RunFrames(3);
    EXPECT_TRUE(log.Contains(LogType::Warning, "SendMessage: object core_default_pp_tos_view not found!"));
    auto rows = context.Get<AnalyticsRecorder>().Rows(NativePrivacyPopup::kSink, std::string_view("NativePopupClosed"));
    ASSERT_EQ(rows.size(), 1u);
    // Closing is recorded even when nobody receives the message; the flag is what tells the two
    // outcomes apart.
    EXPECT_EQ(rows[0].params["delivered"], false);
}

}  // namespace
}  // namespace platform
