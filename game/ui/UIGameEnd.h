#pragma once
// The end-of-dig screen, shown when a dig site is finished: the site's name, its coin reward and the offer to
// multiply it for a rewarded advertisement (the plain choice appears after two seconds and is followed by an
// interstitial). Either choice flies a stream of coins to the balance while it counts up, then the character
// leaves the site and the screen hides.
//
// Hidden -> Shown (Initialize) -> Flowing (a choice was made) -> [interstitial, plain choice] -> Hidden.
//
// The reward is kept as earned from the moment the site is finished (PendingRewardKey, stored in the commit that
// stores the site as complete) until a choice pays it: the payment and the end of the pending reward are one
// commit, made before the coins fly, and the balance then counts up on screen to what is already stored. A reward
// earned and not yet paid (the game ended while the screen was up) is offered again at the next start.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace dunmere {

class UnlockBuildingScriptable;

class UIGameEnd : public platform::Behaviour {
public:
    static constexpr float NoThanksDelay = 2;  // seconds before the plain choice is offered
    static constexpr int CoinCount = 20;
    static constexpr float CoinFlightTime = 0.5f;
    static constexpr float CoinInterval = 0.05f;  // seconds between two coins
    static constexpr float CountDelay = 0.5f;     // seconds before the balance starts counting
    static constexpr float CountDuration = 1;
    static constexpr float CloseDelay = 0.5f;  // seconds after the last coin left
    static constexpr float ArcShare = 0.05f;   // how far a coin's path bulges, as a share of |start + end|
    static constexpr int PathResolution = 10;
    static constexpr const char* ExitInterstitial = "dig_exit_interstitial";
    // The holder Index of the finished site whose reward is not yet paid (absent: none).
    static constexpr const char* PendingRewardKey = "pendingDigReward";

    platform::Ref<platform::Text> templeNameText;
    platform::Ref<platform::Text> earnCurrencyText;
    platform::Ref<platform::Text> rewardEarncurrencyText;
    platform::Ref<platform::Text> currencyText;
    platform::Ref<platform::Button> rewardedButton;
    platform::Ref<platform::Button> noThanksButton;
    int earnAmount = 0;  // base reward of the current site
    platform::Ref<platform::Transform> NormalCoinStartPos;
    platform::Ref<platform::Transform> RewardCoinStartPos;
    platform::Ref<platform::Transform> CoinEndPos;
    int rewardMultiplier = 3;
    platform::Ref<platform::Prefab> coinTemplate;  // the flying coin
    std::string rewardedKey = "get_x3_rewarded";

    // Fills the screen from the current site and offers the plain choice after NoThanksDelay.
    void Initialize();
    // The same for `site`; `resumed`: a reward earned in an earlier run, so closing only hides the screen.
    void Initialize(const UnlockBuildingScriptable* site, bool resumed);

    // Stores the reward of the site with holder Index `siteIndex` as earned; called inside the commit that stores
    // the site as complete.
    static void StoreEarnedReward(int siteIndex);
    // The holder Index of an earned reward not yet paid.
    static std::optional<int> PendingReward();
    // A choice: the rewarded one asks for the advertisement first. Taps after a choice was made, or while the
    // advertisement is pending, are ignored.
    void OnButtonTap(bool isRewarded);
    void RewardedSuccess();
    // Starts the coin flow (once per showing).
    void DiamondFlow(bool rewardGain);
    // Takes the character out of the site, removes the trophy and hides the screen (once per showing).
    void InterstitialCloseOrFail();
    // Shows floor(value), kept in the balance's range, as the balance (the store is not written).
    void SetCurrencyText(double value);
    // Pays the choice's reward and ends the pending reward in one commit; returns the balance before.
    int PayReward(bool rewardGain);

    // The reward of a choice, kept in the balance's range.
    int Gain(bool rewardGain) const;
    // The middle point of coin `coinIndex`'s path from `start` to `end`: even coins bulge to one side, odd ones
    // to the other.
    static platform::Vector3 CoinPathMiddle(platform::Vector3 start, platform::Vector3 end, int coinIndex);

    bool isFlowing() const { return flowing_; }
    bool isRewardPending() const { return rewardPending_; }

protected:
    void Awake() override;

private:
    platform::Routine ShowNoThanksLater();
    platform::Routine Flow(bool rewardGain);
    platform::Vector3 PointOf(const platform::Ref<platform::Transform>& point) const;

    platform::Subscription onRewarded_;
    platform::Subscription onNoThanks_;
    bool flowing_ = false;
    bool rewardPending_ = false;
    bool closed_ = false;
    bool resumed_ = false;
};

}  // namespace dunmere
