#pragma once
// The store's screen: the carried artifacts and the coins they would fetch, a sell button and a second one that
// pays double after a rewarded video. A sale rolls the balance up and the carried count down over 0.7 s and
// empties the player's backpack.
#include <string>

#include "game/town/UITownBase.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace dunmere {

class ArtifactSellCanvas : public UITownBase {
public:
    static constexpr float SaleDuration = 0.7f;       // seconds of the counters' roll
    static constexpr float BagShrinkDuration = 0.6f;  // seconds of the bag's inner objects shrinking

    platform::Ref<platform::Text> artifactAmounText;  // the carried count
    platform::Ref<platform::Text> coinAmountText;     // the coins a plain sale pays
    platform::Ref<platform::Button> sellButton;
    platform::Ref<platform::Button> sellRewardButton;  // pays double after a rewarded video
    platform::Ref<platform::GameObject> soldImage;     // shown when nothing is carried
    std::string rewardedKey = "rewarded_sell_canvas";

    dunmere::TownType GetTownType() const override { return dunmere::TownType::Store; }

    void SetUI();
    void RefreshButtons() override { SetUI(); }
    void OnSellButtonTap() { SellArtifacts(false); }
    void OnRewardedButtonTap();
    void RewardedSuccess() { SellArtifacts(true); }
    void SellArtifacts(bool isRewarded);
    bool IsSelling() const { return isSelling_; }

    // The coins one carried artifact fetches: the artifact-income upgrade's value.
    static int Income();

protected:
    void Start() override;
    void SendTutorialButtons() override;

private:
    void SetButtons(bool shown, bool interactable);

    bool isSelling_ = false;
    platform::Subscription onArtifactUpdate_;
    platform::SubscriptionSet buttons_;
};

}  // namespace dunmere
