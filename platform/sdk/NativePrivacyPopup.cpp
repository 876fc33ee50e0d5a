/*
 * Keeps the state of one modal privacy notice per engine context and drives it from show to
 * accept. Showing records the call, pauses what is configured, creates the panel and, when
 * headless, queues timed steps; a frame hook plays them through the same TryDismiss and Accept
 * that the panel's buttons call. Accept clears the state, undoes the pause and posts
 * DeliverClosed, which messages the proxy object. The pause setting is read at show time, so it
 * has to be configured before the show.
 */
#include "platform/sdk/NativePrivacyPopup.h"

#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/PrivacyPopupPanel.h"
#include "platform/sdk/PrivacySandbox.h"

namespace platform {

namespace {

enum class ScriptedAction { Dismiss, Accept };

// The hook captures this, so the object must stay at one address for as long as the hook is
// registered; the destructor removes it before the memory goes away.
struct PopupState {
    PopupState() : context(&EngineContext::Current()) {
        // The headless player acts with the other main-thread callbacks, before the frame's game code.
        hook = context->AddHook(FramePhase::MainThreadCallbacks, [this] { RunScript(); });
    }
    ~PopupState() { context->RemoveHook(hook); }

    void RunScript();

    // Remembered so that the hook is removed from the context it was added to, even if another one
    // is current by then.
    EngineContext* context;
    int hook = 0;
    bool pause = false;
    std::optional<NativePrivacyPopup::Content> shown;
    bool cancelMessageShown = false;
    // What the popup paused, to undo exactly that on close.
    bool pausedApplication = false;
    // True only when the popup itself set the time scale to zero; timeScaleBefore matters only in
    // that case.
    bool stoppedTime = false;
    float timeScaleBefore = 1.0f;
    Ref<GameObject> panel;
    struct Step {
        double dueAt;  // realtimeSinceStartup
        ScriptedAction action;
    };
    // Kept in ascending order of dueAt, because RunScript looks only at the front.
    std::vector<Step> script;
};

PopupState& State() { return EngineContext::Current().Get<PopupState>(); }

AnalyticsRecorder& Recorder() { return EngineContext::Current().Get<AnalyticsRecorder>(); }

// Plays the steps that are due, several in one frame if the frame was late. Each action is copied
// and its step erased before it runs, because Accept clears the whole script and would leave a
// reference into it dangling; the loop therefore also checks for an empty script each time round.
void PopupState::RunScript() {
    if (script.empty()) return;
    const double now = Time::realtimeSinceStartup();
    // The small tolerance keeps a rounding error in the sums from delaying a step by a frame.
    while (!script.empty() && script.front().dueAt <= now + 1e-9) {
        ScriptedAction action = script.front().action;
        script.erase(script.begin());
        if (action == ScriptedAction::Dismiss)
            NativePrivacyPopup::TryDismiss();
        else
            NativePrivacyPopup::Accept();
    }
}

void RefreshPanel(PopupState& state) {
    if (GameObject* panel = state.panel.get())
        if (auto* view = panel->GetComponent<PrivacyPopupPanel>())
            view->SetCancelMessageVisible(state.cancelMessageShown);
}

// Looks the proxy up at delivery rather than at accept time, so an object that appeared or
// vanished in between is judged as it is now. The outcome is recorded in either case; the warnings
// tell a missing object from one without a receiver.
void DeliverClosed() {
    GameObject* proxy = GameObject::Find(NativePrivacyPopup::kProxyObjectName);
    bool delivered = proxy && proxy->SendMessage(NativePrivacyPopup::kClosedMessage, "");
    Recorder().Record(NativePrivacyPopup::kSink, NativePrivacyPopup::kClosedMessage, {{"delivered", delivered}});
    if (!proxy)
        Debug::LogWarning(std::string("SendMessage: object ") + NativePrivacyPopup::kProxyObjectName + " not found!");
    else if (!delivered)
        Debug::LogWarning(std::string("SendMessage: ") + NativePrivacyPopup::kClosedMessage + " has no receiver on " +
                          NativePrivacyPopup::kProxyObjectName);
}

}  // namespace

// Affects the next show only. A popup already on screen is undone by what it actually paused, not
// by this setting.
void NativePrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(bool pause) {
    State().pause = pause;
    Recorder().Record(kSink, "ConfigureTosAndPrivacyPolicyPopup", {{"pause", pause}});
}

void NativePrivacyPopup::ShowTosAndPrivacyPolicyPopup(std::string_view title, std::string_view description,
                                                      std::string_view tosButton, std::string_view ppButton,
                                                      std::string_view acknowledgeButton, std::string_view tosUrl,
                                                      std::string_view ppUrl, std::string_view cancelMessage) {
    PopupState& state = State();
    Content content{std::string(title),    std::string(description),       std::string(tosButton),
                    std::string(ppButton), std::string(acknowledgeButton), std::string(tosUrl),
                    std::string(ppUrl),    std::string(cancelMessage)};
    nlohmann::json params = {{"title", content.title},
                             {"description", content.description},
                             {"tosButton", content.tosButton},
                             {"ppButton", content.ppButton},
                             {"acknowledgeButton", content.acknowledgeButton},
                             {"tosUrl", content.tosUrl},
                             {"ppUrl", content.ppUrl},
                             {"cancelMessage", content.cancelMessage}};
    // A second show leaves the popup on screen, its pause flags and its script untouched; only the
    // record and the warning tell of it.
    if (state.shown) {
        params["ignored"] = true;
        Recorder().Record(kSink, "ShowTosAndPrivacyPolicyPopup", params);
        Debug::LogWarning("NativePrivacyPopup: a popup is already shown; the second one is ignored");
        return;
    }
    Recorder().Record(kSink, "ShowTosAndPrivacyPolicyPopup", params);
    state.shown = content;
    state.cancelMessageShown = false;

    // Each flag is set only if the popup makes the change itself. If the application is already
    // paused, pausedApplication stays false and Accept will not resume it; if the scale is already
    // 0, Accept leaves it alone.
    if (state.pause) {
        if (!Application::isPaused()) {
            state.pausedApplication = true;
            Application::NotifyPause(true);
        }
        state.timeScaleBefore = Time::timeScale();
        state.stoppedTime = state.timeScaleBefore != 0.0f;
        if (state.stoppedTime) Time::SetTimeScale(0.0f);
    }

    state.panel = Ref<GameObject>(&PrivacyPopupPanel::Create(content));

    state.script.clear();
    if (EngineContext::Current().options().headless) {
        PrivacySandbox::Popup settings = PrivacySandbox::PopupSettings();
        if (!settings.neverAnswered) {
            const double shownAt = Time::realtimeSinceStartup();
            // Spreads the dismiss tries evenly before the accept: with 6 seconds and 2 tries the
            // step is 2, giving dismissals at 2 and 4 and the accept at 6. With no tries the
            // divisor is 1 and only the accept is queued. The times are real time, since game time
            // may be stopped by the popup.
            const double step = settings.acceptAfterSeconds / (settings.dismissAttempts + 1);
            for (int i = 1; i <= settings.dismissAttempts; ++i)
                state.script.push_back({shownAt + step * i, ScriptedAction::Dismiss});
            state.script.push_back({shownAt + settings.acceptAfterSeconds, ScriptedAction::Accept});
        }
    }
}

void NativePrivacyPopup::OpenTermsOfService() {
    PopupState& state = State();
    if (!state.shown) return;
    Recorder().Record(kSink, "OpenTermsOfService", {{"url", state.shown->tosUrl}});
    Application::OpenURL(state.shown->tosUrl);
}

void NativePrivacyPopup::OpenPrivacyPolicy() {
    PopupState& state = State();
    if (!state.shown) return;
    Recorder().Record(kSink, "OpenPrivacyPolicy", {{"url", state.shown->ppUrl}});
    Application::OpenURL(state.shown->ppUrl);
}

// Never closes the popup: it only reveals the cancel message, and a repeated try is recorded
// again.
void NativePrivacyPopup::TryDismiss() {
    PopupState& state = State();
    if (!state.shown) return;
    state.cancelMessageShown = true;
    Recorder().Record(kSink, "TryDismiss", {{"cancelMessage", state.shown->cancelMessage}});
    RefreshPanel(state);
}

// Clearing shown makes any further press or scripted step return at the guard, so the closing
// message is posted once per popup. The time scale is restored only if it is still 0: if it was
// 1.5 before and other code set 0.5 meanwhile, 0.5 stays.
void NativePrivacyPopup::Accept() {
    PopupState& state = State();
    if (!state.shown) return;
    Recorder().Record(kSink, "Accept", nlohmann::json::object());
    state.shown.reset();
    state.cancelMessageShown = false;
    state.script.clear();
    if (GameObject* panel = state.panel.get()) Destroy(panel);
    state.panel = Ref<GameObject>();
    // Undo only what the popup itself paused; someone else may have changed it meanwhile.
    if (state.stoppedTime && Time::timeScale() == 0.0f) Time::SetTimeScale(state.timeScaleBefore);
    state.stoppedTime = false;
    if (state.pausedApplication) Application::NotifyPause(false);
    state.pausedApplication = false;
    // The native side answers through the engine's message queue, so the message arrives on the next frame.
    EngineContext::Current().PostToMainThread(DeliverClosed);
}

bool NativePrivacyPopup::IsShowing() { return State().shown.has_value(); }
// Returns a copy, which stays valid after Accept has cleared the state.
std::optional<NativePrivacyPopup::Content> NativePrivacyPopup::Current() { return State().shown; }
bool NativePrivacyPopup::IsCancelMessageShown() { return State().cancelMessageShown; }
bool NativePrivacyPopup::PauseConfigured() { return State().pause; }
Ref<GameObject> NativePrivacyPopup::Panel() { return State().panel; }

}  // namespace platform
