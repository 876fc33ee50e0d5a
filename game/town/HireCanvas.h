#pragma once
// The hiring office's screen: the helper's picture, the hires so far as a level with the four-step bar, and the
// next hire, for coins (the button can be pressed only when affordable) or after a rewarded video. Once four
// helpers walk the screen shows the team as full and neither button hires.
#include <string>

#include "game/town/UITownBase.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dunmere {

class HelperData;

class HireCanvas : public UITownBase {
public:
    platform::Ref<platform::Image> helperImage;
    platform::Ref<platform::Image> barFill;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Text> hireAmount;  // the next hire's price
    platform::Ref<platform::Button> hireutton;
    platform::Ref<platform::Button> hireRewardButton;
    platform::Ref<platform::GameObject> fullImage;  // shown instead of both buttons once four helpers walk
    std::string rewardedKey = "rewarded_hire_canvas";

    dunmere::TownType GetTownType() const override { return dunmere::TownType::Hire; }

    void SetUI();
    void RefreshButtons() override { SetUI(); }
    void SetProgressBar();
    // Pays the price and hires; nothing when unaffordable or when four helpers walk.
    void OnHireButtonTap();
    void OnRewardedButtonTap();
    void RewardedSuccess();
    // Whether no further helper can join.
    static bool IsTeamFull();

protected:
    void Start() override;
    // The hire button, then the exit button.
    void SendTutorialButtons() override;

private:
    static dunmere::HelperData* Data();
    // One hire: the stored level, count and (when paid) coins in one commit, then the helper and the screen.
    void Hire(int price);

    platform::Subscription onCurrency_;
    platform::SubscriptionSet buttons_;
};

}  // namespace dunmere
