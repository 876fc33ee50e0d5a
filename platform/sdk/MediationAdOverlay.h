#pragma once
// The sandbox mediation SDK's full-screen ad as the player sees it: a screen-space canvas above everything with the
// ad's format and network, a countdown (to the reward for a rewarded ad, to the end otherwise) and a close button;
// pressing the ad body is a click. Its buttons call the SDK that showed it; the front end draws it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {

class SandboxMediation;
class Text;

class MediationAdOverlay : public Behaviour {
public:
    static constexpr const char* kObjectName = "MediationAd";
    static constexpr int kSortingOrder = 32100;  // above the game and the privacy popup
    static constexpr const char* kCloseButtonName = "MediationAd/CloseButton";
    static constexpr const char* kBodyName = "MediationAd/Body";

    // `countdownSeconds`: the time until the reward (rewarded) or the ad's end. Its buttons act on `sdk`, which
    // outlives the overlay (the SDK destroys it when the ad closes).
    static GameObject& Create(SandboxMediation& sdk, const std::string& format, const std::string& network,
                              double countdownSeconds);

    double remainingSeconds() const;
    const std::string& countdownText() const { return countdownText_; }

protected:
    void Update() override;

private:
    void Build(SandboxMediation& sdk, const std::string& format, const std::string& network);

    double endsAt_ = 0;  // realtimeSinceStartup
    bool rewarded_ = false;
    std::string countdownText_;
    Ref<Text> countdown_;
    SubscriptionSet clicks_;
};

}  // namespace platform
