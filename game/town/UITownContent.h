#pragma once
// One row of a town screen: a content's name, icon, level and value, a four-step progress bar coloured by the page
// of four levels, and the next level's price, bought for coins (shown only when affordable) or after a rewarded
// video. Every change of the balance refreshes the row.
#include <string>

#include "game/foundation/ContentScriptableBase.h"
#include "game/world/TownType.h"
#include "game/world/UIContentProgressColors.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dunmere {

class UITownContent : public platform::Behaviour {
public:
    static constexpr int LevelsPerPage = 4;
    static constexpr float BarDuration = 0.25f;  // seconds of the bar's fill tween

    platform::Ref<ContentScriptableBase> contentScriptableBase;
    dunmere::TownType townType = TownType::Upgrade;

    platform::Ref<platform::Text> nameText, levelText, upgradeText, upgradeDisableText, rewardUpgradeText,
        upgradeAmountText, upgradeAmountTextDisableImage;
    platform::Ref<platform::Button> upgradeButton, rewardButton;
    platform::Ref<platform::Image> iconImage, upgradeDisableImage, barFill, maxImage;
    std::string rewardedName = "ui_content_rewarded";  // advertisement placement of the reward button

    // Binds the row to a content: shows it, refreshes on every balance change, wires both buttons.
    void Initialize(ContentScriptableBase* upgradeContentScritable, dunmere::TownType type);
    void SetUI();
    void SetProgressBar();
    // false: buy the next level for its price; true: ask for a rewarded video that grants it.
    void OnButtonTap(bool isReward);
    void RewardedSuccess();
    platform::Button* GetUnlockButton() const { return upgradeButton.get(); }

    // Filled steps of the bar for a level: 0 at level 0, then 1, 2, 3, 4, 1, 2, ... (a full page shows full).
    static int ProgressSteps(int level);
    // The page of four levels a level belongs to: levels 1-4 are page 0, 5-8 page 1; level 0 is page 0.
    static int ProgressPage(int level);
    // The bar colours of a town screen's type; null where the scene has none.
    static UIContentProgressColors* ColorsFor(dunmere::TownType type);
    // The four-step bar of a town screen at `level`: the fill tweens to its steps, the colour is its page's.
    static void ShowProgressBar(platform::Image& barFill, int level, dunmere::TownType type);
    // A screen's row number `index` built from `rowTemplate` under `parent`, `spacing` canvas units below the one
    // before it; null (logged) when the template carries no row.
    static UITownContent* MakeRow(const platform::Prefab& rowTemplate, platform::Transform* parent, std::size_t index,
                                  float spacing);

protected:
    void OnDestroy() override;

private:
    platform::Subscription onCurrency_, onUpgrade_, onReward_;
};

}  // namespace dunmere
