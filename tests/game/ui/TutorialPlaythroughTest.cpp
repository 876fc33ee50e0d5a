// The first map's tutorial in the shipped scene, played through input only: the stick walks the character to
// plots, sites and buildings, and presses land where the walkthrough's hand points. From a fresh install, at the
// starting walking speed and without a single video, the steps come in order (dig a site, sell, upgrade, hire,
// souvenirs), each arrow stands above its step's point and is the only one, a town screen's walkthrough locks
// every other button, and finishing a step stores it and opens the next gate; the coins that path leaves buy the
// fourth site, whose bridge ends the level. A restart in the middle of any step resumes that step.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/digging/DigAreaManager.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/JSONDataHelper.h"
#include "game/town/TownInteractBase.h"
#include "game/town/UITown.h"
#include "game/town/UITownBase.h"
#include "game/town/UITownTutorialButtonController.h"
#include "game/ui/TutorialArrow.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/TutorialCompletionData.h"
#include "game/ui/TutorialManager.h"
#include "game/world/DigAreaUnlockableComtrol.h"
#include "game/world/TownUnlockableControl.h"
#include "game/world/UnlockAreaCoinControl.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using dunmere::digtest::PlayedScene;
using platform::GameObject;
using platform::Prefs;
using platform::Vector3;

namespace {

constexpr int kQuickWalkLevel = 15;  // walking speed 12 m/s, for the tests that start on a later step

const char* BuildingPath(TownType type) {
    switch (type) {
        case TownType::Upgrade:
            return "World/Town/UpgradeShop";
        case TownType::Souveiner:
            return "World/Town/SouvenirShop";
        case TownType::Store:
            return "World/Town/Store";
        case TownType::Hire:
            return "World/Town/HiringOffice";
    }
    return "";
}

class TutorialPlaythroughTest : public ::testing::Test {
protected:
    TutorialManager& tutorial() { return *TutorialManager::Instance(); }
    TutorialCanvas& overlay() { return *UIManager::Instance()->TutorialCanvas; }

    void LoadAndPlay() {
        scene.Load();
        ASSERT_TRUE(platform::EventSystem::PressButton("PlayButton"));
        ctx.RunFrame();
    }

    // Sell, Upgrade, Souveiner, Hire, DigArea as stored.
    std::vector<bool> Stored() {
        auto record = JSONDataHelper::LoadData<TutorialCompletionData>(TutorialManager::CompletionKey);
        return record ? record->IsCompletedList : std::vector<bool>{};
    }
    bool StoredDone(TutorialType step) {
        const std::vector<bool> flags = Stored();
        const auto i = static_cast<std::size_t>(step) - 1;
        return i < flags.size() && flags[i];
    }

    int Arrows() {
        int n = 0;
        for (const auto& go : ctx.scene().objects())
            if (go->IsAlive() && go->activeInHierarchy() && go->GetComponent<TutorialArrow>()) ++n;
        return n;
    }
    // The step's arrow stands 8 units above its point, alone.
    void ExpectArrow(TutorialType step) {
        SCOPED_TRACE(TutorialManager::StepName(step));
        ASSERT_TRUE(tutorial().tutoArrowObj);
        EXPECT_EQ(tutorial().ArrowType(), step);
        const Vector3 point = tutorial().TutorialPointDic.at(step)->position();
        EXPECT_EQ(tutorial().tutoArrowObj->transform().position(), (point + Vector3{0, 8, 0}));
        EXPECT_EQ(Arrows(), 1);
    }

    static bool GateOpen(const char* holderPath) {
        GameObject* holder = GameObject::Find(holderPath);
        if (auto* gate = holder->GetComponentInChildren<DigAreaUnlockableComtrol>(true)) return gate->isUnlockable();
        if (auto* gate = holder->GetComponentInChildren<TownUnlockableControl>(true)) return gate->isUnlockable();
        return true;
    }

    // Walks onto the holder's locked plot and stands there until it is built. Plots beyond the first row of
    // sites are reached along the open ground between the rows.
    bool Buy(const char* holderPath) {
        auto* holder = GameObject::Find(holderPath)->GetComponent<HolderAreaControl>();
        auto* trigger = holder->GetComponentInChildren<UnlockAreaCoinControl>();
        if (!trigger) return false;
        const Vector3 pad = trigger->transform().position();
        const int before = DataManager::Currency();
        if (pad.z > 5) {
            scene.WalkTo({0, 0, -12}, 1.0f, 15);
            scene.WalkTo({0, 0, 12}, 1.0f, 15);
            scene.WalkTo({pad.x, 0, 12}, 1.0f, 15);
        } else {
            scene.WalkTo({pad.x, 0, -18}, 1.0f, 15);
        }
        scene.WalkTo(pad, 0.8f, 15, [&] { return DataManager::Currency() < before; });
        scene.Release();
        // Stored unlocked with the last coin; the building shows once that coin has landed.
        const auto built = [&] { return holder->BuildingAreaObj && holder->BuildingAreaObj->activeSelf(); };
        for (int frame = 0; frame < 240 && !built(); ++frame) ctx.RunFrame();
        ctx.RunSeconds(0.3f);
        return holder->IsUnlock() && built();
    }

    // Walks round to the building's entry (through the gap between the store and the upgrade shop and along the
    // front of the town)
    // and stands there until its screen opens.
    UITownBase* Visit(TownType type) {
        auto* entry = GameObject::Find(BuildingPath(type))->GetComponentInChildren<TownInteractBase>();
        UITownBase* screen = UITown::Instance()->ScreenAt(type);
        if (!entry || !screen) return nullptr;
        const Vector3 pad = entry->transform().position();
        const auto open = [&] { return screen->gameObject().activeSelf(); };
        scene.WalkTo({-10, 0, -19}, 1.0f, 15);
        scene.WalkTo({-10, 0, -36}, 1.0f, 15);
        scene.WalkTo({pad.x, 0, -36}, 1.0f, 15);
        scene.WalkTo(pad, 0.4f, 8, open);
        scene.Release();
        for (int frame = 0; frame < 90 && !open(); ++frame) ctx.RunFrame();
        ctx.RunFrame();
        return open() ? screen : nullptr;
    }

    // Lets the hand glide onto its target, then presses where the hand is; the button the press reached.
    platform::Button* PressAtHand() {
        ctx.RunSeconds(1.0f);
        if (!overlay().TutorialHand->activeInHierarchy()) return nullptr;
        const platform::Rect at = platform::RectTransform::ScreenRectOf(overlay().TutorialHand->transform());
        platform::Button* reached = nullptr;
        platform::Subscription pressed =
            platform::EventSystem::OnButtonPressed().Add([&](platform::Button& b) { reached = &b; });
        scene.driver->PressAt(at.center());
        ctx.RunFrames(2);
        return reached;
    }

    // While the walkthrough points at `current`, no other button of the screen takes a press.
    static void ExpectOnlyPressable(const UITownBase& screen, const platform::Button* current) {
        std::vector<platform::Button*> buttons;
        screen.gameObject().GetComponentsInChildren<platform::Button>(buttons, false);
        for (platform::Button* b : buttons) {
            SCOPED_TRACE(b->gameObject().name());
            EXPECT_EQ(b->IsInteractable(), b == current);
        }
    }

    // One town step's walkthrough: the hand points at each tutorial button in turn, only it can be pressed, and
    // pressing where the hand is presses it.
    void WalkThrough(TownType type) {
        UITownBase* screen = Visit(type);
        ASSERT_NE(screen, nullptr) << "standing at " << scene.position().x << ", " << scene.position().z;
        EXPECT_TRUE(overlay().gameObject().activeSelf());
        ASSERT_FALSE(screen->tutorialButtons.empty());
        for (const auto& button : screen->tutorialButtons) {
            SCOPED_TRACE(button->gameObject().name());
            ASSERT_EQ(overlay().target.get(), &button->transform());
            ExpectOnlyPressable(*screen, button.get());
            EXPECT_FALSE(TutorialManager::IsTownTutorialCompleted(type));
            EXPECT_EQ(PressAtHand(), button.get());
        }
        EXPECT_FALSE(screen->gameObject().activeSelf());  // the last button is the exit
        EXPECT_FALSE(overlay().gameObject().activeSelf());
        EXPECT_TRUE(TutorialManager::IsTownTutorialCompleted(type));
        EXPECT_TRUE(StoredDone(TutorialManager::ConvertToTutorialType(type)));
        ctx.RunSeconds(0.3f);
    }

    // A town step: its arrow stands, its building alone is on sale (`stillClosed` waits for this step), and buying
    // it and walking through its screen completes the step and opens `stillClosed`.
    void TownStep(TutorialType step, TownType town, const char* stillClosed) {
        ExpectArrow(step);
        EXPECT_TRUE(GateOpen(BuildingPath(town)));
        EXPECT_FALSE(GateOpen(stillClosed));
        ctx.RunSeconds(1.4f);  // the fly-over
        ASSERT_TRUE(Buy(BuildingPath(town)));
        ASSERT_NO_FATAL_FAILURE(WalkThrough(town));
        EXPECT_TRUE(GateOpen(stillClosed));
        EXPECT_NE(tutorial().ArrowType(), step);  // its arrow is gone
    }
    // Buys and digs out the site of a holder Index; the building of the next step goes on sale only then.
    void SiteStep(int index, const char* nextBuilding) {
        const std::string site = "World/Map0/Sites/Site" + std::to_string(index);
        EXPECT_FALSE(GateOpen(nextBuilding));
        ASSERT_TRUE(Buy(site.c_str()));
        ASSERT_TRUE(DigOut(index));
        ctx.RunSeconds(1.2f);
    }

    // Digs the site out (entering it first unless inside), takes the plain choice of the end-of-dig screen and
    // comes back out.
    bool DigOut(int index, bool inside = false) {
        if (!inside && !scene.EnterSite(index)) return false;
        DigArea& area = *PlayedScene::SiteInfo(index)->digArea();
        while (area.currentLevelIndex < area.LevelCount())
            if (!scene.DigCurrentLayer(area, 90)) return false;
        ctx.RunSeconds(2.2f);
        scene.driver->Press("NoThanksButton");
        ctx.RunSeconds(2.0f);
        return PlayedScene::SiteInfo(index)->IsDigAreaCompleted() && scene.player().toolType == PlayerToolType::None;
    }

    platform::EngineContext ctx;
    PlayedScene scene{ctx};
};

TEST_F(TutorialPlaythroughTest, AFreshInstallWalksTheStepsInOrderAndEachOpensTheNextGate) {
    LoadAndPlay();
    EXPECT_EQ(Stored(), std::vector<bool>(5, false));
    // Only the first site and nothing of the town is on sale.
    EXPECT_TRUE(GateOpen("World/Map0/Sites/Site0"));
    for (const char* gated :
         {"World/Map0/Sites/Site1", "World/Map0/Sites/Site2", "World/Map0/Sites/Site3", "World/Map0/Sites/Site4",
          "World/Town/Store", "World/Town/UpgradeShop", "World/Town/HiringOffice", "World/Town/SouvenirShop"})
        EXPECT_FALSE(GateOpen(gated)) << gated;

    // Dig a site: the arrow rises over the first site and the camera flies to it while the player waits.
    ctx.RunSeconds(1.15f);
    ExpectArrow(TutorialType::DigArea);
    EXPECT_TRUE(scene.player().isMovementDisable);
    ctx.RunSeconds(1.4f);
    EXPECT_FALSE(scene.player().isMovementDisable);
    ASSERT_TRUE(Buy("World/Map0/Sites/Site0"));
    // The site's entry is built where its plot was: off it, and on again.
    scene.WalkTo(PlayedScene::Entry(0)->TPReturnPoint->position() + Vector3{0, 0, -2}, 0.5f, 5);
    ASSERT_TRUE(scene.EnterSite(0));
    EXPECT_EQ(Arrows(), 0);
    EXPECT_TRUE(StoredDone(TutorialType::DigArea));  // stored at the entry, not only kept in memory
    ASSERT_TRUE(DigOut(0, true));

    // Sell: one finished site puts the store on sale and its arrow up.
    ctx.RunSeconds(1.2f);
    ASSERT_GT(DataManager::ArtifactAmount(), 0);
    ASSERT_NO_FATAL_FAILURE(TownStep(TutorialType::Sell, TownType::Store, "World/Town/UpgradeShop"));
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);  // the pressed sell button really sold

    // Upgrade: follows the sale at once, with the upgrade shop on sale; it opens the second site.
    ctx.RunSeconds(0.6f);
    ASSERT_NO_FATAL_FAILURE(TownStep(TutorialType::Upgrade, TownType::Upgrade, "World/Map0/Sites/Site1"));

    // Finishing the second site is the hiring step, which opens the third.
    ASSERT_NO_FATAL_FAILURE(SiteStep(1, "World/Town/HiringOffice"));
    ASSERT_NO_FATAL_FAILURE(TownStep(TutorialType::Hire, TownType::Hire, "World/Map0/Sites/Site2"));
    EXPECT_EQ(DataManager::HelperAmount(), 1);  // the pressed hire button really hired

    // Finishing the third is the souvenir step, which opens the rest of the map.
    ASSERT_NO_FATAL_FAILURE(SiteStep(2, "World/Town/SouvenirShop"));
    ASSERT_NO_FATAL_FAILURE(TownStep(TutorialType::Souveiner, TownType::Souveiner, "World/Map0/Sites/Site3"));
    EXPECT_EQ(Stored(), std::vector<bool>(5, true));
    EXPECT_TRUE(GateOpen("World/Map0/Sites/Site3"));
    EXPECT_TRUE(GateOpen("World/Map0/Sites/Site4"));

    // What the tutorial's path left in hand buys the fourth site without a video; finishing it builds the bridge,
    // which ends the level, and no step arrow rises on the next map.
    ASSERT_TRUE(Buy("World/Map0/Sites/Site3"));
    ASSERT_TRUE(DigOut(3));
    ctx.RunSeconds(4);
    EXPECT_EQ(DataManager::MapLevel(), 1);
    EXPECT_EQ(DataManager::CurrentLevel(), 1);
    EXPECT_EQ(Arrows(), 0);
}

// The four town walkthroughs, in order, on buildings bought before the load: the hand points at each tutorial
// button in turn, only it can be pressed, pressing where the hand is presses it, and finishing stores the step;
// the last one opens the sites still for sale.
TEST_F(TutorialPlaythroughTest, EachTownWalkthroughLocksTheScreenAndOpensTheNextGate) {
    Prefs::SetString("isTutoCompletionKey",
                     "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[false,false,false,false,true]}");
    for (int holder : {0, 1, 2, 100, 101, 102, 103}) Prefs::SetInt("unlockBuildingKey" + std::to_string(holder), 1);
    for (int site : {0, 1, 2}) Prefs::SetInt("digAreaCompletedKey" + std::to_string(site), 1);
    Prefs::SetInt("levelKeyWalking Speed", kQuickWalkLevel);
    DataManager::SetCurrency(3000);
    DataManager::SetArtifactAmount(9);
    LoadAndPlay();
    ctx.RunSeconds(2.5f);
    WalkThrough(TownType::Store);
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);  // the pressed sell button really sold
    ctx.RunSeconds(0.6f);
    ExpectArrow(TutorialType::Upgrade);
    ctx.RunSeconds(1.4f);
    const int incomeLevel = Prefs::GetInt("levelKeyArtifact Income");
    WalkThrough(TownType::Upgrade);
    EXPECT_EQ(Prefs::GetInt("levelKeyArtifact Income"), incomeLevel + 1);  // the pressed row really bought
    WalkThrough(TownType::Hire);
    EXPECT_EQ(DataManager::HelperAmount(), 1);  // the pressed hire button really hired
    WalkThrough(TownType::Souveiner);
    EXPECT_EQ(Stored(), std::vector<bool>(5, true));
    EXPECT_TRUE(GateOpen("World/Map0/Sites/Site3"));
    EXPECT_TRUE(GateOpen("World/Map0/Sites/Site4"));
}

// Where a restart lands in the middle of each step, and what the next launch shows.
struct MidStep {
    TutorialType step;
    std::vector<bool> done;          // Sell, Upgrade, Souveiner, Hire, DigArea as stored
    int finishedSites;               // of map 0, from the first
    std::vector<int> bought;         // holders built
    std::optional<TownType> screen;  // the building whose walkthrough starts over at the next visit
};

TEST_F(TutorialPlaythroughTest, ARestartInTheMiddleOfAStepResumesThatStep) {
    const MidStep cases[] = {
        {TutorialType::DigArea, {false, false, false, false, false}, 0, {}, std::nullopt},
        {TutorialType::Sell, {false, false, false, false, true}, 1, {0, 100}, TownType::Store},
        {TutorialType::Upgrade, {true, false, false, false, true}, 1, {0, 100, 101}, TownType::Upgrade},
        {TutorialType::Hire, {true, true, false, false, true}, 2, {0, 1, 100, 101, 103}, TownType::Hire},
        {TutorialType::Souveiner,
         {true, true, false, true, true},
         3,
         {0, 1, 2, 100, 101, 102, 103},
         TownType::Souveiner},
    };
    for (const MidStep& c : cases) {
        SCOPED_TRACE(TutorialManager::StepName(c.step));
        Prefs::DeleteAll();
        Prefs::SetInt("levelKeyWalking Speed", kQuickWalkLevel);
        Prefs::SetInt("levelKeyArtifact Income", 1);
        DataManager::SetCurrency(5000);
        DataManager::SetArtifactAmount(6);
        std::string flags;
        for (bool d : c.done) flags += std::string(flags.empty() ? "" : ",") + (d ? "true" : "false");
        Prefs::SetString("isTutoCompletionKey", "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[" + flags + "]}");
        for (std::size_t i = 0; i < 4; ++i)
            if (c.done[i]) {
                const auto town = static_cast<TutorialType>(i + 1);
                Prefs::SetInt("townTutorialCompletedKey" + TutorialManager::StepName(town), 1);
            }
        for (int i = 0; i < c.finishedSites; ++i) Prefs::SetInt("digAreaCompletedKey" + std::to_string(i), 1);
        for (int holder : c.bought) {
            Prefs::SetInt("unlockBuildingKey" + std::to_string(holder), 1);
            Prefs::SetInt("isUnlockableAreaKey" + std::to_string(holder), 1);
        }
        // The store's walkthrough was cut short after its first press: nothing of it was stored.
        if (c.step == TutorialType::Upgrade) Prefs::SetInt("isUnlockableAreaKey101", 1);
        if (c.step == TutorialType::Souveiner) Prefs::SetInt("levelKeyPostcard", 1);

        LoadAndPlay();
        ctx.RunSeconds(1.2f);
        ExpectArrow(c.step);
        if (c.screen) {
            UITownBase* screen = Visit(*c.screen);
            ASSERT_NE(screen, nullptr);
            ASSERT_FALSE(screen->tutorialButtons.empty());
            EXPECT_EQ(overlay().target.get(), &screen->tutorialButtons.front()->transform());
            ExpectOnlyPressable(*screen, screen->tutorialButtons.front().get());
        }
        ctx.RunSeconds(2);
        EXPECT_EQ(Arrows(), 1);
    }
}

}  // namespace
