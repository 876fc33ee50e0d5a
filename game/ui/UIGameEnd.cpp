/*
 * Runs the end-of-dig choice from offer to exit. Initialize clears the flags of the previous
 * showing and fills the texts; OnButtonTap then reaches DiamondFlow, directly for the plain choice
 * or through RewardedSuccess after the advertisement. Flow stores the payment first, animates the
 * coins and the count next, and ends in InterstitialCloseOrFail. The flags flowing_,
 * rewardPending_ and closed_ keep one showing to one payment and one exit, so Initialize has to
 * run for each new showing.
 */
#include "game/ui/UIGameEnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "game/ads/SDKWrapper.h"
#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaManager.h"
#include "game/economy/LargeIntToString.h"
#include "game/foundation/DataManager.h"
#include "game/player/HapticManager.h"
#include "game/player/PlayerDigger.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Quaternion.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

namespace dunmere {

namespace {

// The clamp comes before the cast because converting a double outside int's range is undefined.
// Flooring goes downward: 12.9 gives 12 and -0.5 gives -1.
int ClampToBalance(double value) {
    return static_cast<int>(
        std::clamp(std::floor(value), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Follows the current dig area to its holder and the holder's record. A missing link anywhere
// gives null, which Initialize turns into an empty name and a reward of 0.
const UnlockBuildingScriptable* CurrentSiteRecord() {
    DigAreaManager* sites = DigAreaManager::Instance();
    DigAreaControl* entry = sites ? sites->CurrentDigAreaControl.get() : nullptr;
    HolderAreaControl* holder = entry ? entry->holderAreaControl.get() : nullptr;
    return holder ? holder->UnlockBuildingScriptable.get() : nullptr;
}

// The player's own digging tool (helpers carry one too).
PlayerDigger* PlayersDigger() {
    PlayerManager* manager = PlayerManager::Instance();
    PlayerMovement* player = manager ? manager->PlayerMovement.get() : nullptr;
    return player ? player->GetComponentInChildren<PlayerDigger>(true) : nullptr;
}

// The platform call is used only when there is no haptic manager, and this branch has to check the
// vibration setting itself.
void PlayArrivalHaptic() {
    if (HapticManager* haptics = HapticManager::Instance())
        haptics->GenerateHaptic(HapticType::MediumImpact);
    else if (DataManager::Vibration())
        platform::Haptics::Play(HapticType::MediumImpact);
}

}  // namespace

void UIGameEnd::Awake() {
    if (rewardedButton) onRewarded_ = rewardedButton->onClick.Add([this] { OnButtonTap(true); });
    if (noThanksButton) onNoThanks_ = noThanksButton->onClick.Add([this] { OnButtonTap(false); });
}

void UIGameEnd::StoreEarnedReward(int siteIndex) { platform::Prefs::SetInt(PendingRewardKey, siteIndex); }

// The key's presence is tested first so that a stored index of 0 is told apart from having no
// pending reward.
std::optional<int> UIGameEnd::PendingReward() {
    if (!platform::Prefs::HasKey(PendingRewardKey)) return std::nullopt;
    return platform::Prefs::GetInt(PendingRewardKey);
}

void UIGameEnd::Initialize() { Initialize(CurrentSiteRecord(), false); }

void UIGameEnd::Initialize(const UnlockBuildingScriptable* site, bool resumed) {
    // A flow or button delay left from an earlier showing must end before the flags are cleared,
    // or it would go on to close the new showing.
    StopAllCoroutines();
    flowing_ = false;
    rewardPending_ = false;
    closed_ = false;
    resumed_ = resumed;

    if (!site) platform::Debug::LogError("The end-of-dig screen found no finished site", this);
    earnAmount = site ? std::max(site->IncomeCurrency, 0) : 0;
    if (templeNameText) templeNameText->SetText(site ? site->Name : std::string());
    if (earnCurrencyText) earnCurrencyText->SetText(LargeIntToString(earnAmount));
    if (rewardEarncurrencyText) rewardEarncurrencyText->SetText(LargeIntToString(Gain(true)));
    if (currencyText) currencyText->SetText(LargeIntToString(DataManager::Currency()));
    // The delay starts only on an active screen, so callers activate the object before
    // initializing it, as UIManager does. Otherwise the plain button stays as it was.
    if (gameObject().activeInHierarchy()) StartCoroutine(ShowNoThanksLater());
}

platform::Routine UIGameEnd::ShowNoThanksLater() {
    if (noThanksButton) noThanksButton->gameObject().SetActive(false);
    co_await platform::WaitForSeconds{NoThanksDelay};
    if (noThanksButton) noThanksButton->gameObject().SetActive(true);
}

void UIGameEnd::OnButtonTap(bool isRewarded) {
    // One choice per showing: a second tap (or the other button while the advertisement is up) would pay twice.
    if (flowing_ || rewardPending_ || closed_) return;
    if (!isRewarded) {
        DiamondFlow(false);
        return;
    }
    // Set before the request, so that a callback arriving immediately still has the last word on
    // the flag.
    rewardPending_ = true;
    platform::Ref<UIGameEnd> self(this);
    // Skipped or failed: nothing is paid and both choices stay on offer.
    auto stillOpen = [self] {
        if (self) self->rewardPending_ = false;
    };
    SDKWrapper::ShowRewarded(
        rewardedKey,
        [self] {
            if (self) self->RewardedSuccess();
        },
        stillOpen, stillOpen);
}

// Leaves the repeat check to DiamondFlow: a second success report in the same showing finds
// flowing_ set and pays nothing.
void UIGameEnd::RewardedSuccess() {
    rewardPending_ = false;
    DiamondFlow(true);
}

// Multiplied in 64 bits, then clamped: a base of 1,000,000,000 times 3 is 3,000,000,000, which
// comes back as 2,147,483,647. A negative product becomes 0.
int UIGameEnd::Gain(bool rewardGain) const {
    const int64_t gain = static_cast<int64_t>(earnAmount) * (rewardGain ? rewardMultiplier : 1);
    return static_cast<int>(std::clamp<int64_t>(gain, 0, INT32_MAX));
}

void UIGameEnd::DiamondFlow(bool rewardGain) {
    if (flowing_ || closed_) return;
    flowing_ = true;
    StopAllCoroutines();  // the no-thanks delay, if still waiting
    StartCoroutine(Flow(rewardGain));
}

void UIGameEnd::SetCurrencyText(double value) {
    if (currencyText) currencyText->SetText(LargeIntToString(ClampToBalance(value)));
}

// Has no guard of its own, so each call pays again; DiamondFlow supplies the guard. The batch
// spans both writes: if the balance were stored without removing the key, the same reward would be
// offered again at the next start. A balance of 2,147,483,600 plus 100 is stored as 2,147,483,647.
int UIGameEnd::PayReward(bool rewardGain) {
    const int before = DataManager::Currency();
    const int64_t after = static_cast<int64_t>(before) + Gain(rewardGain);
    platform::Prefs::Batch commit;
    DataManager::SetCurrency(static_cast<int>(std::clamp<int64_t>(after, INT32_MIN, INT32_MAX)));
    platform::Prefs::DeleteKey(PendingRewardKey);
    return before;
}

// The sideways direction is start + end turned 90 degrees about z, not the line between the points
// turned. From (0, 0, 0) to (100, 0, 0) the midpoint is (50, 0, 0) and the bulge 5, so even coins
// pass (50, 5, 0) and odd ones (50, -5, 0).
platform::Vector3 UIGameEnd::CoinPathMiddle(platform::Vector3 start, platform::Vector3 end, int coinIndex) {
    const platform::Vector3 v = start + end;
    const platform::Vector3 side = (platform::Quaternion::Euler(0, 0, 90) * v).normalized();
    const float sign = coinIndex % 2 == 0 ? 1.0f : -1.0f;
    return v / 2 + side * (v.magnitude() * ArcShare * sign);
}

platform::Vector3 UIGameEnd::PointOf(const platform::Ref<platform::Transform>& point) const {
    return point ? point->position() : transform().position();
}

platform::Routine UIGameEnd::Flow(bool rewardGain) {
    // Paid before anything flies; the count shows the way from the balance before to the balance stored, and
    // ends on the stored balance, so a coin paid meanwhile shows too. The tween has no target, so it finishes
    // even if the screen goes first.
    const int before = PayReward(rewardGain);
    // Read back from the store instead of taken from Gain, so a payment cut by the range limit
    // counts only as far as it was stored. With 500 before and a base of 200 tripled, the count
    // runs from 500 to 1100.
    const int gain = DataManager::Currency() - before;
    platform::Ref<UIGameEnd> self(this);
    SetCurrencyText(before);
    platform::Tweens::To([before] { return static_cast<double>(before); },
                         [self](double value) {
                             if (self) self->SetCurrencyText(value);
                         },
                         static_cast<double>(before + gain), CountDuration)
        .SetDelay(CountDelay)
        .OnComplete([self] {
            if (self) self->SetCurrencyText(DataManager::Currency());
        });

    const platform::Vector3 start = PointOf(rewardGain ? RewardCoinStartPos : NormalCoinStartPos);
    const platform::Vector3 end = PointOf(CoinEndPos);
    // Twenty coins 0.05 s apart take 1 s. The first lands at 0.5 s, just as the count begins, and
    // the last leaves at 0.95 s; the count and the closing delay both end at about 1.5 s. The wait
    // stays outside the template check, so the timing holds without coins.
    for (int i = 0; i < CoinCount; ++i) {
        if (coinTemplate) {
            platform::GameObject& coin = platform::Instantiate(*coinTemplate, &transform());
            coin.transform().SetPosition(start);
            const platform::Vector3 path[] = {CoinPathMiddle(start, end, i), end};
            platform::TweenAlongPath(coin.transform(), path, CoinFlightTime, platform::PathType::CatmullRom,
                                     platform::PathMode::Full3D, PathResolution)
                .OnComplete(PlayArrivalHaptic);
        }
        co_await platform::WaitForSeconds{CoinInterval};
    }
    co_await platform::WaitForSeconds{CloseDelay};

    // The rewarded choice has already shown an advertisement, so it closes directly. For the plain
    // choice both outcomes of the interstitial lead to closing, so a failed one cannot leave the
    // screen up.
    if (rewardGain) {
        InterstitialCloseOrFail();
        co_return;
    }
    auto close = [self] {
        if (self) self->InterstitialCloseOrFail();
    };
    SDKWrapper::ShowInterstitial(ExitInterstitial, close, close);
}

void UIGameEnd::InterstitialCloseOrFail() {
    if (closed_) return;  // an advertisement that reports both closing and failing closes once
    closed_ = true;
    if (resumed_) {
        // Offered again after a restart: the character is not in the site any more.
        gameObject().SetActive(false);
        return;
    }
    // The screen still hides when the digging tool or the area manager is missing, so the player
    // is not left behind it.
    if (PlayerDigger* digger = PlayersDigger())
        digger->ExitDiggingArea();
    else
        platform::Debug::LogError("The end-of-dig screen found no digging tool to leave the site with", this);
    if (DigAreaManager* sites = DigAreaManager::Instance()) sites->OnAreaExit();
    gameObject().SetActive(false);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIGameEnd, FIELD(templeNameText), FIELD(earnCurrencyText), FIELD(rewardEarncurrencyText),
                  FIELD(currencyText), FIELD(rewardedButton), FIELD(noThanksButton), FIELD(earnAmount),
                  FIELD(NormalCoinStartPos), FIELD(RewardCoinStartPos), FIELD(CoinEndPos), FIELD(rewardMultiplier),
                  FIELD(coinTemplate), FIELD(rewardedKey));
