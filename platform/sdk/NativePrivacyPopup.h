#pragma once
// Sandbox stand-in for the privacy-popup class of the framework's native plug-in: a modal privacy-policy and
// terms-of-service notice that the player must accept.
// Implements: ConfigureTosAndPrivacyPolicyPopup(pause) and ShowTosAndPrivacyPolicyPopup(eight texts). While shown,
// a modal panel (PrivacyPopupPanel) carries the title, the text, the two link buttons (they open the links), the
// accept button and, after a try to dismiss the popup (the back key, a press outside the panel), the cancel
// message. With pausing configured the application is paused while the popup is up (pause notification and game
// time stopped), as the native dialog pauses the game's activity. Accepting closes it and, on the next frame,
// sends "NativePopupClosed" to the scene object "core_default_pp_tos_view" (a missing object is logged, as the
// engine's SendMessage does). Headless, the "privacy/popup" section of sandbox.json answers it: accepted after a
// number of real seconds (after some tries to dismiss it), or never answered. Every call is recorded in the
// analytics log (sink "privacy_popup").
// Does not: decline (the notice has no decline), localise anything itself, show two popups at once (a second
// show while one is up is recorded and ignored, with a warning).
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"

namespace platform {

class GameObject;

class NativePrivacyPopup {
public:
    static constexpr const char* kSink = "privacy_popup";
    static constexpr const char* kProxyObjectName = "core_default_pp_tos_view";
    static constexpr const char* kClosedMessage = "NativePopupClosed";

    struct Content {
        std::string title, description, tosButton, ppButton, acknowledgeButton, tosUrl, ppUrl, cancelMessage;
    };

    // The plug-in's calls.
    static void ConfigureTosAndPrivacyPolicyPopup(bool pause);
    static void ShowTosAndPrivacyPolicyPopup(std::string_view title, std::string_view description,
                                             std::string_view tosButton, std::string_view ppButton,
                                             std::string_view acknowledgeButton, std::string_view tosUrl,
                                             std::string_view ppUrl, std::string_view cancelMessage);

    // What the player does while it is shown (the panel's buttons, the back key, the headless script). Each is
    // ignored when no popup is shown.
    static void OpenTermsOfService();
    static void OpenPrivacyPolicy();
    static void TryDismiss();
    static void Accept();

    static bool IsShowing();
    // The popup on screen, if any.
    static std::optional<Content> Current();
    static bool IsCancelMessageShown();
    static bool PauseConfigured();
    // The panel's object while the popup is up (empty otherwise, or when it could not be built).
    static Ref<GameObject> Panel();
};

}  // namespace platform
