/*
 * Sells helpers for coins or for a rewarded video and redraws the screen as the balance changes.
 * Both taps check the team first and end in Hire, which stores the new level and count, spawns the
 * helper and then refreshes. SetUI is the one redraw: it runs at start, on each currency event and
 * whenever a tap is turned down.
 */
#include "game/town/HireCanvas.h"

#include "game/ads/SDKWrapper.h"
#include "game/economy/LargeIntToString.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/PlayerPrefKeys.h"
#include "game/npc/HelperData.h"
#include "game/npc/HelperManager.h"
#include "game/town/UITownContent.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

HelperData* HireCanvas::Data() {
    HelperManager* helpers = HelperManager::Instance();
    return helpers ? helpers->HelperData.get() : nullptr;
}

bool HireCanvas::IsTeamFull() {
    // Without a helper manager the team counts as full, so no hire is offered or charged when
    // nothing could spawn the helper.
    const HelperManager* helpers = HelperManager::Instance();
    return !helpers || helpers->IsFull();
}

void HireCanvas::Start() {
    UITownBase::Start();
    if (hireutton) buttons_ += hireutton->onClick.Add([this] { OnHireButtonTap(); });
    if (hireRewardButton) buttons_ += hireRewardButton->onClick.Add([this] { OnRewardedButtonTap(); });
    // The first draw is explicit because the subscription below brings only later changes of the
    // balance.
    SetUI();
    onCurrency_ = DataManager::OnCurrencyUpdate.Add([this] { SetUI(); });
    SendTutorialButtons();
}

void HireCanvas::SendTutorialButtons() {
    tutorialButtons.push_back(hireutton);
    tutorialButtons.push_back(exitButton);
    HandTutorialButtons();
}

void HireCanvas::SetUI() {
    const HelperData* data = Data();
    if (!data) return;
    if (helperImage && data->HelperImage) helperImage->SetSprite(data->HelperImage.get());
    if (levelText) levelText->SetText("Level " + std::to_string(data->Level()));
    const int price = data->GetupgradeAmount();
    if (hireAmount) hireAmount->SetText(LargeIntToString(price));
    const bool full = IsTeamFull();
    for (const auto& button : {hireutton, hireRewardButton})
        if (button) button->gameObject().SetActive(!full);
    // A balance equal to the price is enough: at a price of 50, 50 coins enable the button and 49
    // do not. The rewarded button has no such test, since it costs no coins.
    if (hireutton) hireutton->SetInteractable(DataManager::Currency() >= price);
    if (fullImage) fullImage->SetActive(full);
    SetProgressBar();
}

void HireCanvas::SetProgressBar() {
    const HelperData* data = Data();
    if (barFill && data) UITownContent::ShowProgressBar(*barFill, data->Level(), TownType::Hire);
}

void HireCanvas::OnHireButtonTap() {
    const HelperData* data = Data();
    if (!data) return;
    // A fifth hire would be paid for and never walk; a tap that arrives after the balance fell must not buy on
    // credit.
    const int price = data->GetupgradeAmount();
    if (IsTeamFull() || DataManager::Currency() < price) {
        SetUI();
        return;
    }
    Hire(price);
}

void HireCanvas::OnRewardedButtonTap() {
    if (IsTeamFull()) {
        SetUI();
        return;
    }
    SDKWrapper::ShowRewarded(rewardedKey,
                             [self = platform::Ref<HireCanvas>(this)] {
                                 // The callback runs when the video has paid out, by which time
                                 // the screen may be gone, so it carries a handle and tests it
                                 // before the call.
                                 if (self) self->RewardedSuccess();
                             },
                             {}, {});
}

void HireCanvas::RewardedSuccess() {
    // The team is checked a second time because it may have filled up while the video ran; the
    // screen is then only redrawn.
    if (IsTeamFull()) {
        SetUI();
        return;
    }
    // A price of 0 marks the free hire: Hire then leaves the coins unwritten and raises no
    // currency event.
    Hire(0);
}

void HireCanvas::Hire(int price) {
    HelperData* data = Data();
    HelperManager* helpers = HelperManager::Instance();
    // Both are needed before the first write, so a hire that could not spawn its helper stores
    // nothing and takes no coins.
    if (!data || !helpers) return;
    {
        // Level, count and coins are one commit, made before anything shows the hire: the coins are written
        // here and their event raised only once the commit is made.
        platform::Prefs::Batch hire;
        // At level 2 with 120 coins and a price of 50, the batch stores level 3, one more helper
        // and 70 coins. The saturating add holds level and count at their upper limit instead of
        // wrapping round.
        data->SetLevel(SaturatingAdd(data->Level(), 1));
        DataManager::SetHelperAmount(SaturatingAdd(DataManager::HelperAmount(), 1));
        if (price != 0) platform::Prefs::SetInt(PlayerPrefKeys::Currency, DataManager::Currency() - price);
    }
    helpers->SpawnHelper();
    if (price != 0)
        DataManager::OnCurrencyUpdate();  // every coin display refreshes, this screen among them
    else
        SetUI();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::HireCanvas, FIELD(exitButton), FIELD(helperImage), FIELD(barFill), FIELD(levelText),
                  FIELD(hireAmount), FIELD(hireutton), FIELD(hireRewardButton), FIELD(fullImage), FIELD(rewardedKey));
