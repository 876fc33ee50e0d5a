/*
 * Shows what the carried artifacts would fetch and sells them all at once. The plain tap and the
 * finished video both end in SellArtifacts, which stores the coins and the emptied bag first, then
 * starts the tweens that roll the texts and flatten the bag. isSelling_ stays true during the
 * roll: it blocks a second sale and makes SetUI, which also runs on artifact updates, leave the
 * texts to the tween.
 */
#include "game/economy/ArtifactSellCanvas.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "game/ads/SDKWrapper.h"
#include "game/artifacts/Backpack.h"
#include "game/economy/LargeIntToString.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTweens.h"

namespace dunmere {

namespace {

// Null without a player, a movement component or a bag below it; a sale then goes through without
// the bag's animation.
Backpack* PlayerBackpack() {
    PlayerManager* player = PlayerManager::Instance();
    return player && player->PlayerMovement ? player->PlayerMovement->GetComponentInChildren<Backpack>(true) : nullptr;
}

}  // namespace

int ArtifactSellCanvas::Income() {
    const UpgradeManager* upgrades = UpgradeManager::Instance();
    return upgrades ? upgrades->GetValue(UpgradeContentType::ArtifactIncome) : 0;
}

void ArtifactSellCanvas::Start() {
    UITownBase::Start();
    SetUI();
    onArtifactUpdate_ = DataManager::OnArtifactUpdate.Add([this] { SetUI(); });
    if (sellButton) buttons_ += sellButton->onClick.Add([this] { OnSellButtonTap(); });
    if (sellRewardButton) buttons_ += sellRewardButton->onClick.Add([this] { OnRewardedButtonTap(); });
    SendTutorialButtons();
}

void ArtifactSellCanvas::SendTutorialButtons() {
    tutorialButtons.push_back(sellButton);
    tutorialButtons.push_back(exitButton);
    HandTutorialButtons();
}

void ArtifactSellCanvas::SetUI() {
    const int amount = DataManager::ArtifactAmount();
    // While a sale rolls, the counts show the roll (the store already holds its end).
    if (isSelling_) {
        SetButtons(true, false);
        return;
    }
    if (artifactAmounText) artifactAmounText->SetText(LargeIntToString(amount));
    // Widened before multiplying: 3,000,000 artifacts at 1,000 coins make 3,000,000,000, more than
    // an int holds.
    if (coinAmountText) coinAmountText->SetText(LargeIntToString(int64_t{amount} * Income()));
    // While a sale rolls the count down the buttons stay shown but cannot start a second sale.
    SetButtons(amount > 0, amount > 0 && !isSelling_);
    if (soldImage) soldImage->SetActive(amount <= 0);
}

void ArtifactSellCanvas::SetButtons(bool shown, bool interactable) {
    for (const auto& button : {sellButton, sellRewardButton}) {
        if (!button) continue;
        button->gameObject().SetActive(shown);
        button->SetInteractable(interactable);
    }
}

void ArtifactSellCanvas::OnRewardedButtonTap() {
    SDKWrapper::ShowRewarded(rewardedKey,
                             [self = platform::Ref<ArtifactSellCanvas>(this)] {
                                 // The video ends some time after the tap, and the canvas may be
                                 // gone by then.
                                 if (self) self->RewardedSuccess();
                             },
                             {}, {});
}

void ArtifactSellCanvas::SellArtifacts(bool isRewarded) {
    const int amount = DataManager::ArtifactAmount();
    // Tested here as well as through the buttons, because a rewarded sale arrives after its video,
    // when the bag or the selling state may have changed.
    if (isSelling_ || amount <= 0) return;
    // Raised before the new amount is stored, so a SetUI triggered by that change does not
    // overwrite the rolling texts.
    isSelling_ = true;
    for (const auto& button : {sellButton, sellRewardButton})
        if (button) button->SetInteractable(false);
    platform::Ref<Backpack> bag = PlayerBackpack();
    if (bag) {
        // Stopped so that an earlier blend cannot compete with the flattening started at the end
        // of the sale.
        bag->blendTween.Kill();
        bag->SetInBagObj(0, BagShrinkDuration);
    }

    // The pay is worked out in 64 bits and the balance stops at the largest int rather than wrapping. Coins,
    // the emptied bag and its flat shape are one commit, made before anything rolls: the counts on the canvas
    // then roll down to what is already stored.
    const int64_t pay = int64_t{amount} * (isRewarded ? 2 : 1) * Income();
    // With a balance of 2,147,483,600 the room is 47, so a pay of 100 adds 47 coins.
    const int64_t room = int64_t{std::numeric_limits<int>::max()} - DataManager::Currency();
    const int64_t coins = std::clamp<int64_t>(pay, 0, std::max<int64_t>(room, 0));
    // Read before the commit sets it to 0, since the flattening starts from this weight.
    const float weight = Backpack::BlendWeight();
    {
        platform::Prefs::Batch commit;
        DataManager::SetCurrency(static_cast<int>(int64_t{DataManager::Currency()} + coins));
        // Takes off what was sold instead of storing 0, so artifacts added after amount was read
        // would stay.
        DataManager::SetArtifactAmount(std::max(DataManager::ArtifactAmount() - amount, 0));
        Backpack::SetBlendWeight(0);
    }

    // Fixed for the whole roll and not doubled for a rewarded sale: 10 artifacts at 5 coins roll
    // down from 50 while 100 are paid.
    const int64_t income = Income();
    platform::Ref<ArtifactSellCanvas> self(this);
    platform::Tweens::To([amount] { return int64_t{amount}; },
                         [self, income](int64_t left) {
                             if (!self) return;
                             if (self->artifactAmounText) self->artifactAmounText->SetText(LargeIntToString(left));
                             if (self->coinAmountText) self->coinAmountText->SetText(LargeIntToString(left * income));
                         },
                         int64_t{0}, SaleDuration)
        .OnComplete([self] {
            if (!self) return;
            // Lowered before SetUI, which would otherwise take its selling branch and neither hide
            // the buttons nor show soldImage.
            self->isSelling_ = false;
            self->SetUI();
        });

    // The bag flattens with the roll.
    platform::ValueTweens::Float(weight, 0, SaleDuration, [bag](float w) {
        if (bag) bag->SetBlendShape(w);
    });
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::ArtifactSellCanvas, FIELD(exitButton), FIELD(artifactAmounText), FIELD(coinAmountText),
                  FIELD(sellButton), FIELD(sellRewardButton), FIELD(soldImage), FIELD(rewardedKey));
