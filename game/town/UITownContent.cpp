/*
 * Runs one upgrade row of a town screen, from its texts and bar to its purchase. Initialize binds
 * the row to its content and must come first, since the drawing and buying methods return early
 * without one. A purchase raises the content's level and sets the currency, and the currency event
 * then brings each row back to SetUI, so a buy in one row also updates what the others can afford.
 */
#include "game/town/UITownContent.h"

#include "game/ads/SDKWrapper.h"
#include "game/economy/LargeIntToString.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/town/SouveinerManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"

namespace dunmere {

namespace {

void ShowTownContentObject(const platform::Component* c, bool visible) {
    if (c) c->gameObject().SetActive(visible);
}

void SetTownContentText(const platform::Ref<platform::Text>& text, std::string value) {
    if (text) text->SetText(std::move(value));
}

}  // namespace

void UITownContent::Initialize(ContentScriptableBase* upgradeContentScritable, dunmere::TownType type) {
    contentScriptableBase = platform::Ref<ContentScriptableBase>(upgradeContentScritable);
    townType = type;
    // The row is drawn once here, as the currency event reports only later changes.
    SetUI();
    onCurrency_ = DataManager::OnCurrencyUpdate.Add([this] { SetUI(); });
    if (upgradeButton) onUpgrade_ = upgradeButton->onClick.Add([this] { OnButtonTap(false); });
    if (rewardButton) onReward_ = rewardButton->onClick.Add([this] { OnButtonTap(true); });
}

void UITownContent::OnDestroy() {
    // The handlers hold a bare pointer to this row, so they are dropped before it goes; a later
    // currency event would otherwise call into a destroyed row.
    onCurrency_.Reset();
    onUpgrade_.Reset();
    onReward_.Reset();
}

void UITownContent::SetUI() {
    const ContentScriptableBase* content = contentScriptableBase.get();
    if (!content) return;
    const int level = content->Level();
    SetTownContentText(nameText, content->ContentName);
    if (iconImage) iconImage->SetSprite(content->ContentIcon.get());
    // Level 3 with a value of 12 and the sign "%" reads "Level 3 / 12 %": the second number is the
    // content's value, not a highest level.
    SetTownContentText(levelText, "Level " + std::to_string(level) + " / " + std::to_string(content->GetValueAmount()) +
                                      " " + content->ValueSign);
    const std::string action = level > 0 ? "UPGRADE" : "UNLOCK";
    SetTownContentText(upgradeText, action);
    SetTownContentText(rewardUpgradeText, action);
    SetTownContentText(upgradeDisableText, action);

    const int price = content->GetUpgradeAmount();
    const bool affordable = DataManager::Currency() >= price;
    // The live button and its disabled picture take turns: exactly one is meant to show, and both
    // carry the same price and action text.
    ShowTownContentObject(upgradeButton.get(), affordable);
    ShowTownContentObject(upgradeDisableImage.get(), !affordable);
    SetTownContentText(upgradeAmountText, LargeIntToString(price));
    SetTownContentText(upgradeAmountTextDisableImage, LargeIntToString(price));
    ShowTownContentObject(maxImage.get(), false);  // contents have no last level
    SetProgressBar();
}

int UITownContent::ProgressSteps(int level) {
    if (level <= 0) return 0;
    // A remainder of 0 means a full page, not an empty one. If a page held four levels, level 4
    // would give 4 steps, level 5 would give 1 and level 8 would give 4 again.
    const int steps = level % LevelsPerPage;
    return steps == 0 ? LevelsPerPage : steps;
}

// One is taken off first so that the last level of a page still counts to that page: at four
// levels a page, level 4 is on page 0 and level 5 on page 1.
int UITownContent::ProgressPage(int level) { return level > 0 ? (level - 1) / LevelsPerPage : 0; }

// Null is an ordinary answer here: SetProgressBar then leaves the bar's colour as it is.
UIContentProgressColors* UITownContent::ColorsFor(dunmere::TownType type) {
    switch (type) {
        case TownType::Upgrade:
            if (UpgradeManager* upgrades = UpgradeManager::Instance()) return upgrades->UpgradeBarColors.get();
            return nullptr;
        case TownType::Souveiner:
            if (SouveinerManager* souvenirs = SouveinerManager::Instance())
                return souvenirs->UISouveinerBarColors.get();
            return nullptr;
        default:
            // The hiring office's rows colour their own bar with the helpers' colours.
            return nullptr;
    }
}

UITownContent* UITownContent::MakeRow(const platform::Prefab& rowTemplate, platform::Transform* parent,
                                      std::size_t index, float spacing) {
    platform::GameObject& row = platform::Instantiate(rowTemplate, parent);
    auto* content = row.GetComponent<UITownContent>();
    if (!content) {
        platform::Debug::LogError("Town screen row template '" + rowTemplate.name() + "' has no UITownContent", &row);
        return nullptr;
    }
    if (auto* rect = row.GetComponent<platform::RectTransform>()) {
        const platform::Vector2 top = rect->anchoredPosition();
        // Rows run downwards from the template's own position: with a spacing of 120, index 2
        // lands 240 below it and index 0 does not move.
        rect->SetAnchoredPosition({top.x, top.y - spacing * static_cast<float>(index)});
    }
    return content;
}

void UITownContent::SetProgressBar() {
    if (!barFill || !contentScriptableBase) return;
    const int level = contentScriptableBase->Level();
    // SetUI runs on every currency event, so an earlier fill may still be moving; it is stopped
    // first, or two tweens would drive the same bar.
    platform::KillTweens(*barFill);
    platform::TweenFillAmount(*barFill, static_cast<float>(ProgressSteps(level)) / LevelsPerPage, BarDuration)
        .SetEase(platform::Ease::InExpo);
    const UIContentProgressColors* colors = ColorsFor(townType);
    if (colors && !colors->ProgressColorPerPage.empty()) {
        const std::size_t count = colors->ProgressColorPerPage.size();
        // The colours repeat once the pages outnumber them: with three colours, page 4 takes the
        // one at index 1. The emptiness test above also keeps this remainder from dividing by
        // zero.
        barFill->SetColor(colors->ProgressColorPerPage[static_cast<std::size_t>(ProgressPage(level)) % count]);
    }
}

void UITownContent::OnButtonTap(bool isReward) {
    if (!contentScriptableBase) return;
    if (isReward) {
        SDKWrapper::ShowRewarded(rewardedName,
                                 [self = platform::Ref<UITownContent>(this)] {
                                     // The row may be destroyed while the video plays, so the
                                     // handle is tested before the reward is given.
                                     if (self) self->RewardedSuccess();
                                 },
                                 {}, {});
        return;
    }
    const int price = contentScriptableBase->GetUpgradeAmount();
    // The button shows only when affordable, but a tap that arrives after the balance fell (or a call from
    // elsewhere) must not buy on credit.
    if (DataManager::Currency() < price) return;
    // The level and its price are one commit.
    platform::Prefs::Batch commit;
    // The price was read before the level rises, so the amount checked is the amount charged: at
    // level 4 with 100 coins and a price of 30, the commit holds level 5 and 70 coins.
    contentScriptableBase->SetLevel(SaturatingAdd(contentScriptableBase->Level(), 1));
    DataManager::SetCurrency(DataManager::Currency() - price);
}

void UITownContent::RewardedSuccess() {
    if (!contentScriptableBase) return;
    // The video stands in for the price, so the balance is not checked. The level must be raised
    // before the currency event below, or the rows would redraw with the old one.
    contentScriptableBase->SetLevel(SaturatingAdd(contentScriptableBase->Level(), 1));
    DataManager::SetCurrency(DataManager::Currency());  // unchanged: the event refreshes every row
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UITownContent, FIELD(townType), FIELD(nameText), FIELD(levelText), FIELD(upgradeText),
                  FIELD(upgradeDisableText), FIELD(rewardUpgradeText), FIELD(upgradeAmountText),
                  FIELD(upgradeAmountTextDisableImage), FIELD(upgradeButton), FIELD(rewardButton), FIELD(iconImage),
                  FIELD(upgradeDisableImage), FIELD(barFill), FIELD(maxImage), FIELD(rewardedName));
