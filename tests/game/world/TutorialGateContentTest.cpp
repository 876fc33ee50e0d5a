// The tutorial gates of the shipped world: which plot or building waits for which step, that a closed gate shows
// the plot with its "can't unlock yet" sign instead of its unlock trigger, that finishing the step opens that gate
// alone (and stores it), that the steps can be reached in the tutorial's order, and where the VIP plots are.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/TutorialGateRules.h"
#include "game/ui/TutorialManager.h"
#include "game/world/CanNotUnlockArea.h"
#include "game/world/DigAreaUnlockableComtrol.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/TownUnlockableControl.h"
#include "game/world/UnlockAreaCoinControl.h"
#include "game/world/UnlockAreaRewardedControl.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using platform::GameObject;

namespace {

struct Gate {
    const char* holder;
    TutorialType step;  // the step whose completion opens it
    bool town;          // a building (opened by the town event) rather than a dig site
    TownType building;
};

const Gate kGates[] = {
    {"World/Map0/Sites/Site1", TutorialType::Upgrade, false, {}},
    {"World/Map0/Sites/Site2", TutorialType::Hire, false, {}},
    {"World/Map0/Sites/Site3", TutorialType::Souveiner, false, {}},
    {"World/Map0/Sites/Site4", TutorialType::Souveiner, false, {}},
    {"World/Town/Store", TutorialType::Sell, true, TownType::Store},
    {"World/Town/UpgradeShop", TutorialType::Upgrade, true, TownType::Upgrade},
    {"World/Town/HiringOffice", TutorialType::Hire, true, TownType::Hire},
    {"World/Town/SouvenirShop", TutorialType::Souveiner, true, TownType::Souveiner},
};

class TutorialGateContentTest : public ::testing::Test {
protected:
    // Open (true) or closed, read from what the plot shows; a holder without a gate reads as open.
    static bool Shown(const char* holderPath, std::string* problem = nullptr) {
        GameObject* holder = GameObject::Find(holderPath);
        platform::Ref<platform::GameObject> unlock, canNot;
        int index = -1;
        bool stored = true;
        if (auto* g = holder->GetComponentInChildren<DigAreaUnlockableComtrol>(true)) {
            unlock = g->UnlockAreaObj, canNot = g->CanNotAreaObj, index = g->index, stored = g->isUnlockable();
        } else if (auto* t = holder->GetComponentInChildren<TownUnlockableControl>(true)) {
            unlock = t->UnlockAreaObj, canNot = t->CanNotAreaObj, index = t->index, stored = t->isUnlockable();
        } else {
            return true;
        }
        const bool open = unlock->activeSelf();
        if (problem && (open == canNot->activeSelf() || open != stored ||
                        open != (platform::Prefs::GetInt("isUnlockableAreaKey" + std::to_string(index)) == 1)))
            *problem = "the plot's objects or store disagree";
        return open;
    }

    platform::EngineContext ctx;
    digtest::PlayedScene scene{ctx};
};

TEST_F(TutorialGateContentTest, EachGateWaitsForItsStepAndOnlyThatStepOpensIt) {
    for (const Gate& gate : kGates) {
        SCOPED_TRACE(gate.holder);
        platform::Prefs::DeleteAll();
        scene.Load();
        ctx.RunFrame();
        GameObject* holder = GameObject::Find(gate.holder);
        ASSERT_NE(holder, nullptr);
        // The gate's step, as authored.
        if (gate.town) {
            auto* g = holder->GetComponentInChildren<TownUnlockableControl>(true);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->TownType, gate.building);
            EXPECT_EQ(TutorialManager::ConvertToTutorialType(g->TownType), gate.step);
        } else {
            auto* g = holder->GetComponentInChildren<DigAreaUnlockableComtrol>(true);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->TutorialType, gate.step);
        }
        // Closed on a fresh install: the plot with its sign, no unlock trigger.
        std::string problem;
        EXPECT_FALSE(Shown(gate.holder, &problem));
        EXPECT_EQ(problem, "");
        auto* sign = holder->GetComponentInChildren<CanNotUnlockArea>();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->transform().childCount(), 1);  // the sign from the spawn registry
        EXPECT_EQ(holder->GetComponentInChildren<UnlockAreaCoinControl>(), nullptr);

        // Finishing the step opens this gate (stored) and no gate of another step.
        TutorialManager& tutorial = *TutorialManager::Instance();
        if (gate.town)
            tutorial.SetTownUnlock(gate.building);
        else
            tutorial.SaveCompletionData(gate.step);
        ctx.RunFrame();
        EXPECT_TRUE(Shown(gate.holder, &problem));
        EXPECT_EQ(problem, "");
        EXPECT_NE(holder->GetComponentInChildren<UnlockAreaCoinControl>(), nullptr);
        for (const Gate& other : kGates) {
            if (other.step == gate.step) continue;
            EXPECT_FALSE(Shown(other.holder)) << other.holder;
        }
        // The first map's first site is never gated; later maps are not gated either.
        EXPECT_TRUE(Shown("World/Map0/Sites/Site0"));
        EXPECT_TRUE(Shown("World/Map1/Sites/Site0"));
    }
}

TEST_F(TutorialGateContentTest, TheGatesLetThePlayerReachTheStepsInTheTutorialsOrder) {
    scene.Load();
    EXPECT_EQ(TutorialGateRules::ReachableSteps(ctx.scene()),
              (std::vector<TutorialType>{TutorialType::DigArea, TutorialType::Sell, TutorialType::Upgrade,
                                         TutorialType::Hire, TutorialType::Souveiner}));
}

TEST_F(TutorialGateContentTest, VipPlotsArePaidForByARewardedVideoOnly) {
    scene.Load();
    ctx.RunFrame();
    std::vector<std::string> vip;
    for (const auto& go : ctx.scene().objects()) {
        auto* rewarded = go->GetComponent<UnlockAreaRewardedControl>();
        if (!rewarded || !go->activeInHierarchy()) continue;
        auto* holder = go->GetComponentInParent<HolderAreaControl>();
        ASSERT_NE(holder, nullptr);
        vip.push_back(holder->UnlockBuildingScriptable->name());
        EXPECT_EQ(rewarded->rewardedKey, "vip_area_rewarded");
        // No coin trigger beside it.
        EXPECT_EQ(holder->GetComponentInChildren<UnlockAreaCoinControl>(), nullptr);
    }
    std::sort(vip.begin(), vip.end());
    EXPECT_EQ(vip, (std::vector<std::string>{"Site_1_4", "Vip_0_0"}));
}

}  // namespace
