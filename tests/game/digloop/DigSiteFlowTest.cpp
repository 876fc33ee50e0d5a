// The dig-site flow of the shipped scene around the grid: the completion check per map with the next map's
// opening and the first map's tutorial prompts, the first-site event, the radial bar, leaving a finished site,
// the site record (rising, viewing spots, remaining artifacts), the trophy, the tree patches and the dig-site
// panel with its dynamite buttons.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/artifacts/CollectableArtifact.h"
#include "game/artifacts/Tree.h"
#include "game/digging/DigCompletedObject.h"
#include "game/digging/DigableCube.h"
#include "game/digging/DynamiteButton.h"
#include "game/digging/TemporaryDigAreaProgress.h"
#include "game/digging/UIRadialBar.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/npc/WayPoint.h"
#include "game/player/PlayerDigger.h"
#include "game/player/PlayerTool.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIManager.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavSurface.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using digtest::PlayedScene;
using platform::Prefs;
using platform::Vector3;

namespace {

// Both aliases stand for static helpers of PlayedScene. The tests call them before Load, because
// the scene reads which sites are open or finished while it starts up.
constexpr auto Complete = PlayedScene::FinishSites;
constexpr auto Unlock = PlayedScene::OpenSites;
// Steps 1 .. 5 (Sell, Upgrade, Souveiner, Hire, DigArea) with the given flags.
void StoreTutorial(std::vector<bool> done) {
    // Joins the flags with commas. The separator is left out while the string is still empty, so
    // {true, false} becomes "true,false" with no leading comma.
    std::string flags;
    for (bool d : done) flags += std::string(flags.empty() ? "" : ",") + (d ? "true" : "false");
    // TypeList is fixed at five entries and the flags are paired with it by position, so callers
    // must pass exactly five values. A shorter vector would leave the two lists unequal in length.
    Prefs::SetString("isTutoCompletionKey", "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[" + flags + "]}");
}

// Shared fixture that loads the scene on request and records the events it raises. Loading isn't
// done in SetUp, because each test first writes the stored state the scene has to start from, and
// the table-driven tests load once per case. The recorded lists and counters aren't reset by Load,
// so a test that loads repeatedly must clear them itself.
class DigSiteFlowTest : public ::testing::Test {
protected:
    void Load() {
        scene.Load();
        GamePlayManager& flow = *GamePlayManager::Instance();
        // The singletons are looked up after the load, so the handlers attach to the scene just
        // loaded. They are in place before the test runs its own frames, which is how events
        // raised in the first frames get counted.
        onNextMap = flow.OnActivateNextMap.Add([this](int map) { nextMaps.push_back({platform::Time::time(), map}); });
        onFirst = DigAreaManager::Instance()->OnDigFirstArea.Add([this] { ++firstSiteEvents; });
        onTown = TutorialManager::Instance()->OnTutorialCompleted.Add([this](TownType t) { townUnlocks.push_back(t); });
        // Zero point for delays measured from the load. The next-map test subtracts it from the
        // recorded event time.
        loadedAt = platform::Time::time();
    }

    platform::EngineContext ctx;
    // Built from ctx, so it must stay declared below it. Members are destroyed in reverse order,
    // and the scene therefore goes before its context.
    PlayedScene scene{ctx};
    double loadedAt = 0;
    // Game time of each event, paired with the map number it carried.
    std::vector<std::pair<double, int>> nextMaps;
    int firstSiteEvents = 0;
    std::vector<TownType> townUnlocks;
    // Declared last and so destroyed first, while the lists and counter that the handlers write to
    // still exist.
    platform::Subscription onNextMap, onFirst, onTown;
};

// The opening depends on the count being exactly four for the current map, not at least four.
// Three sites do nothing, and five produce only the log message about the whole map.
TEST_F(DigSiteFlowTest, TheFourthFinishedSiteOfTheCurrentMapOpensTheNextMapASecondLater) {
    struct Case {
        int mapLevel;
        std::vector<int> complete;
        // The number the event carries is the index of the map just finished, not of the one being
        // opened: four sites done on map 0 report 0.
        std::optional<int> opened;
    };
    // Sites are numbered in tens per map, so 10 to 13 belong to map 1. With map 0 current they
    // count as zero finished sites, and the same four open the next map once map 1 is current.
    const Case cases[] = {
        {0, {0, 1, 2, 3}, 0},
        {0, {0, 1, 2}, std::nullopt},
        {0, {0, 1, 2, 3, 4}, std::nullopt},
        {0, {10, 11, 12, 13}, std::nullopt},
        {1, {10, 11, 12, 13}, 1},
        {1, {0, 1, 2, 3}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.mapLevel << ", " << c.complete.size() << " done");
        // The wipe has to come before this case's flags are written. Without it, completions from
        // the previous case would add to the count.
        Prefs::DeleteAll();
        DataManager::SetMapLevel(c.mapLevel);
        for (int index : c.complete) Prefs::SetInt("digAreaCompletedKey" + std::to_string(index), 1);
        nextMaps.clear();
        // Created ahead of Load so that messages logged during start-up are captured too.
        platform::LogCapture log;
        Load();
        // Integer division turns a site index into its map, for example 13 / 10 = 1. Looking at
        // the first entry is enough because each case lists sites of a single map, and no list is
        // empty.
        EXPECT_EQ(DigAreaManager::Instance()->CompletedCount(c.mapLevel),
                  c.mapLevel == c.complete[0] / 10 ? static_cast<int>(c.complete.size()) : 0);
        // Two probes bracket the one-second delay: nothing may have fired at 0.95 s, and by 1.15 s
        // the event must have arrived if the case expects it.
        ctx.RunSeconds(0.95f);
        EXPECT_TRUE(nextMaps.empty());
        ctx.RunSeconds(0.2f);
        if (c.opened) {
            ASSERT_EQ(nextMaps.size(), 1u);
            EXPECT_EQ(nextMaps[0].second, *c.opened);
            // One frame at 60 per second plus the one-second wait gives about 1.017 s. The
            // tolerance is a little over one frame.
            EXPECT_NEAR(nextMaps[0].first - loadedAt, 1.0 + 1.0 / 60, 0.02);
        } else {
            EXPECT_TRUE(nextMaps.empty());
        }
        EXPECT_EQ(log.Contains("All dig areas of Map_" + std::to_string(c.mapLevel)), c.complete.size() == 5);
    }
}

// The same event follows two rules. At start-up one or three finished sites both raise it once,
// while a later query raises it for a count of one only.
TEST_F(DigSiteFlowTest, TheFirstSiteEventIsRaisedAtStartWhileAnySiteIsComplete) {
    for (int done : {0, 1, 3}) {
        SCOPED_TRACE(done);
        Prefs::DeleteAll();
        // These sites belong to map 1, although the test sets no map level.
        for (int i = 0; i < done; ++i) Complete({10 + i});
        firstSiteEvents = 0;
        Load();
        ctx.RunFrames(3);
        EXPECT_EQ(firstSiteEvents, done > 0 ? 1 : 0);
        // Asked later, only exactly one complete site counts as "the first".
        firstSiteEvents = 0;
        // The query has a side effect: besides returning whether everything is dug, it can raise
        // the first-site event. That is why the counter is cleared just before it.
        EXPECT_FALSE(DigAreaManager::Instance()->IsAllAreaDigged());
        EXPECT_EQ(firstSiteEvents, done == 1 ? 1 : 0);
    }
}

// Which step is prompted depends on both the number of finished sites and the stored flags. One
// site leads to Sell, two to Hire and three to Souveiner, and a step already marked done gives no
// prompt.
TEST_F(DigSiteFlowTest, TheFirstMapPromptsTheNextTutorialStepByFinishedSites) {
    struct Case {
        int mapLevel;
        int complete;
        std::vector<bool> done;  // Sell, Upgrade, Souveiner, Hire, DigArea
        std::optional<TutorialType> arrow;
        std::optional<TownType> opened;
    };
    const std::vector<bool> none(5, false);
    // With no site finished the DigArea arrow appears without any town unlock. In the fourth row
    // Sell and Upgrade are done, but one site isn't enough for Hire, so nothing is prompted. Map 1
    // gives no prompt even with every flag open.
    const Case cases[] = {
        {0, 0, none, TutorialType::DigArea, std::nullopt},
        {0, 0, {false, false, false, false, true}, std::nullopt, std::nullopt},
        {0, 1, none, TutorialType::Sell, TownType::Store},
        {0, 1, {true, true, false, false, true}, std::nullopt, std::nullopt},
        {0, 2, {true, true, false, false, true}, TutorialType::Hire, TownType::Hire},
        {0, 3, {true, true, false, true, true}, TutorialType::Souveiner, TownType::Souveiner},
        {0, 3, {true, true, true, true, true}, std::nullopt, std::nullopt},
        {1, 0, none, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.mapLevel << ", " << c.complete << " done");
        Prefs::DeleteAll();
        DataManager::SetMapLevel(c.mapLevel);
        for (int i = 0; i < c.complete; ++i) Complete({c.mapLevel * 10 + i});
        StoreTutorial(c.done);
        townUnlocks.clear();
        Load();
        ASSERT_TRUE(platform::EventSystem::PressButton("PlayButton"));  // the fly-over waits for play
        TutorialManager& tutorial = *TutorialManager::Instance();
        // Half a second after the check, the town gate; the arrow follows 0.55 s later.
        ctx.RunSeconds(0.53f);
        EXPECT_FALSE(tutorial.tutoArrowObj);
        // The first probe at 0.53 s lies between the town gate at 0.5 s and the arrow at 1.05 s.
        // This run brings the total to 1.13 s, past both.
        ctx.RunSeconds(0.6f);
        if (c.opened) {
            ASSERT_EQ(townUnlocks.size(), 1u);
            EXPECT_EQ(townUnlocks[0], *c.opened);
        } else {
            EXPECT_TRUE(townUnlocks.empty());
        }
        if (c.arrow) {
            // Asserted rather than expected, since the lines below dereference the arrow.
            ASSERT_TRUE(tutorial.tutoArrowObj);
            const Vector3 point = tutorial.TutorialPointDic.at(*c.arrow)->position();
            EXPECT_EQ(tutorial.tutoArrowObj->transform().position(), (point + Vector3{0, 8, 0}));
            // The camera flies to the arrow while the player waits, then both come back.
            EXPECT_TRUE(scene.player().isMovementDisable);
            EXPECT_FALSE(CameraController::Instance()->isFollowinPlayer);
            // By now the flight there and back must be over: movement is free, the camera follows
            // again, and the temporary camera target is gone from the scene.
            ctx.RunSeconds(1.3f);
            EXPECT_FALSE(scene.player().isMovementDisable);
            EXPECT_TRUE(CameraController::Instance()->isFollowinPlayer);
            EXPECT_EQ(platform::GameObject::Find("Camera_Tutorial_Camera_Transform"), nullptr);
        } else {
            EXPECT_FALSE(tutorial.tutoArrowObj);
        }
    }
}

TEST_F(DigSiteFlowTest, AFreshInstallStoresAnOpenTutorialAndTheFirstEntryTakesTheArrowAway) {
    Unlock({0});
    Load();
    // Read before the test runs a frame of its own, so the default record must already be written
    // during the load.
    EXPECT_EQ(Prefs::GetString("isTutoCompletionKey"),
              "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[false,false,false,false,false]}");
    ctx.RunSeconds(PlayedScene::kCameraTourSeconds);
    TutorialManager& tutorial = *TutorialManager::Instance();
    ASSERT_TRUE(tutorial.tutoArrowObj);
    // Entering the site does two things at once: it removes the arrow and marks the DigArea step
    // as done. The stored string below differs from the first one in its last flag only.
    ASSERT_TRUE(scene.EnterSite(0));
    EXPECT_FALSE(tutorial.tutoArrowObj);
    EXPECT_TRUE(tutorial.IsCurrentTutoCompleted(TutorialType::DigArea));
    // Stored at once, so a later launch's first entry takes no other step's arrow away.
    EXPECT_EQ(Prefs::GetString("isTutoCompletionKey"),
              "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[false,false,false,false,true]}");
}

// The fill grows as 1.1 * t / 0.75. After 36 frames it is 0.88 and the action hasn't run; frame 37
// brings it to about 0.904 and the action fires, so the bar confirms before it looks full.
TEST_F(DigSiteFlowTest, TheRadialBarConfirmsAfterAbout061SecondsUnlessHiddenFirst) {
    Load();
    UIManager& ui = *UIManager::Instance();
    UIRadialBar& bar = *ui.UIGamePlay->UIRadialBar;
    std::vector<bool> calls;
    // Records each call with its argument, so the checks can tell a missing call from a repeated
    // one or from one made with false.
    const auto action = [&](bool value) { calls.push_back(value); };

    ui.ActivateRadialBar(action);
    EXPECT_TRUE(bar.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bar.progressImage->fillAmount(), 0.0f);
    ctx.RunFrames(18);  // 0.3 s
    EXPECT_NEAR(bar.progressImage->fillAmount(), 1.1f * 0.3f / 0.75f, 1e-3f);
    ctx.RunFrames(18);  // 0.6 s: fill 0.88
    EXPECT_TRUE(calls.empty());
    ctx.RunFrame();  // 0.617 s: fill 0.905
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_FALSE(bar.gameObject().activeSelf());
    // The extra second shows that the action runs once per activation and isn't repeated after the
    // bar has hidden itself.
    ctx.RunSeconds(1);
    EXPECT_EQ(calls.size(), 1u);

    // Hidden before it is full: nothing; shown again: the fill starts over.
    calls.clear();
    ui.ActivateRadialBar(action);
    // Half a second gives a fill of about 0.73, which is short of confirming. Hiding the bar then
    // drops the action altogether; it isn't even called with false.
    ctx.RunSeconds(0.5f);
    ui.DeactivateRadialBar();
    ctx.RunSeconds(1);
    EXPECT_TRUE(calls.empty());
    ui.ActivateRadialBar(action);
    EXPECT_FLOAT_EQ(bar.progressImage->fillAmount(), 0.0f);
    // Had the fill carried on from the earlier 0.73, this half second would have fired the action.
    // Starting from zero, it takes the further 0.15 s, 0.65 s in total, to get there.
    ctx.RunSeconds(0.5f);
    EXPECT_TRUE(calls.empty());
    ctx.RunSeconds(0.15f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DigSiteFlowTest, LeavingTheFourthFinishedSiteRaisesItAndOpensTheNextMap) {
    // Three sites of map 0 are finished beforehand, which makes site 3 the fourth.
    Complete({0, 1, 2});
    Unlock({0, 1, 2, 3});
    Load();
    ctx.RunSeconds(PlayedScene::kCameraTourSeconds);  // the start-up check and the tutorial prompt are over
    ASSERT_TRUE(scene.EnterSite(3));
    DigAreaInfo& info = *PlayedScene::SiteInfo(3);
    DigArea& area = *info.digArea();
    PlayerDigger& digger = *scene.player().GetComponentInChildren<PlayerDigger>();
    // Dig it out by hand, as dynamite would.
    for (int layer = 0; layer < area.LevelCount(); ++layer)
        for (const auto& cube : area.DigLevels[static_cast<std::size_t>(layer)].Cubes)
            if (cube->isAlive) digger.DigCube(*cube, true);
    // The loops skip dead cubes because the 233rd cube of a 256-cube layer removes the remaining
    // 23 by itself. Digging only live cubes still empties every layer.
    ASSERT_TRUE(info.IsDigAreaCompleted());
    EXPECT_EQ(digger.currentDigAreaInfo.get(), &info);
    // The floor carries a navigation surface while the player is inside. Leaving must remove it,
    // and the check after the exit runs before another frame, so the removal has to be immediate.
    ASSERT_TRUE(area.GroundPlane->GetComponent<platform::NavSurface>());
    // Only events raised after the exit should count from here on.
    nextMaps.clear();

    // The end-of-dig screen would now let the player go.
    digger.ExitDiggingArea();
    EXPECT_EQ(area.GroundPlane->GetComponent<platform::NavSurface>(), nullptr);
    ctx.RunFrames(2);
    EXPECT_EQ(scene.player().toolType, PlayerToolType::None);
    EXPECT_FALSE(scene.player().isMovementDisable);
    const Vector3 back = PlayedScene::Entry(3)->TPReturnPoint->position();
    EXPECT_NEAR(scene.position().x, back.x, 1e-3f);
    EXPECT_NEAR(scene.position().z, back.z, 1e-3f);
    // About 0.73 s after the exit the site must be on its way up, neither still at the bottom nor
    // already at 3.25, which shows that leaving animates the rise.
    ctx.RunSeconds(0.7f);
    const float rising = info.transform().position().y;
    EXPECT_GT(rising, 0.1f);
    EXPECT_LT(rising, 3.2f);
    EXPECT_TRUE(nextMaps.empty());
    // Brings the time since the exit to about 1.13 s, just past the one-second delay of the
    // next-map event.
    ctx.RunSeconds(0.4f);
    ASSERT_EQ(nextMaps.size(), 1u);
    EXPECT_EQ(nextMaps[0].second, 0);
    ctx.RunSeconds(0.5f);
    EXPECT_NEAR(info.transform().position().y, 3.25f, 1e-4f);
}

TEST_F(DigSiteFlowTest, ASiteRecordRisesGivesOutViewingSpotsAndLetsItsArtifactsOut) {
    Unlock({0});
    Load();
    DigAreaInfo& info = *PlayedScene::SiteInfo(0);
    EXPECT_EQ(info.MapIndex, 0);
    EXPECT_EQ(PlayedScene::SiteInfo(12)->MapIndex, 1);
    EXPECT_EQ(PlayedScene::SiteInfo(24)->MapIndex, 2);

    // Every viewing spot once, in some order, then none.
    std::set<WayPoint*> taken;
    for (std::size_t i = 0; i < info.WayPointList.size(); ++i) {
        WayPoint* spot = info.AvaliableWayPoint();
        ASSERT_NE(spot, nullptr);
        EXPECT_TRUE(spot->isSelected);
        taken.insert(spot);
    }
    EXPECT_EQ(taken.size(), 8u);
    EXPECT_EQ(info.AvaliableWayPoint(), nullptr);

    // Artifacts still buried jump to the return point and can be picked up.
    ctx.RunSeconds(0.3f);  // the built site has popped in to its full size
    // Set by hand because the player never walks onto the entry in this test. The artifacts are
    // sent to the return point of whichever entry is current.
    DigAreaManager::Instance()->CurrentDigAreaControl = PlayedScene::Entry(0);
    auto& buried = platform::GameObject::Create("Buried");
    buried.transform().SetPosition(info.transform().position() + Vector3{2, -3, 2});
    info.DigAreaArtifactList.emplace_back(&buried.AddComponent<CollectableArtifact>());
    info.CheckRemainingArtifact();
    // The artifact is collectable at once, before its move to the return point has ended.
    EXPECT_TRUE(info.DigAreaArtifactList[0]->isCollectable);
    ctx.RunSeconds(0.55f);
    EXPECT_LT(Vector3::Distance(buried.transform().position(), PlayedScene::Entry(0)->TPReturnPoint->position()),
              1e-3f);

    // At once: up to the grid's Y + 0.25 and without the floor's surface.
    info.MoveDigAreaToEarth(1.5f, false);
    EXPECT_EQ(info.transform().localPosition(), (Vector3{0, 3.25f, 0}));
    ctx.RunFrame();
    EXPECT_EQ(info.digArea()->GroundPlane->GetComponent<platform::NavSurface>(), nullptr);
}

TEST_F(DigSiteFlowTest, TheTrophyTiltsAndTurnsTheMiniature) {
    Load();
    auto& trophy = platform::GameObject::Create("Trophy");
    auto& display = trophy.AddComponent<DigCompletedObject>();
    const platform::Prefab* model = ctx.Get<platform::ContentDatabase>().FindPrefab("Miniature_Urn");
    ASSERT_NE(model, nullptr);
    display.SpawnDigObject(*model);
    ASSERT_TRUE(display.artifact);
    EXPECT_EQ(display.artifact->transform().parent(), &trophy.transform());
    EXPECT_EQ(display.artifact->transform().localPosition(), Vector3{});
    // Taken before any frame runs, so it holds the pure 20 degree tilt and serves as the base for
    // the turn measured below.
    const platform::Quaternion tilted = display.artifact->transform().localRotation();
    EXPECT_LT(platform::Quaternion::Angle(tilted, platform::Quaternion::Euler(20, 0, 0)), 1e-3f);
    ctx.RunSeconds(1);
    // 30 degrees a second about its own up axis.
    const platform::Quaternion expected = tilted * platform::Quaternion::Euler(0, 30, 0);
    // One frame of turning is 0.5 degrees, so the tolerance allows for a single frame of
    // difference.
    EXPECT_LT(platform::Quaternion::Angle(display.artifact->transform().localRotation(), expected), 0.6f);
}

// The stored flags use a tree's Index as the key suffix, so the indexes must be unique across the
// patches. The 24 distinct values counted from six patches check exactly that.
TEST_F(DigSiteFlowTest, TreePatchesHideCutTreesAndHandTheAxe) {
    Prefs::SetInt("treeSpawningKey1", 1);
    Prefs::SetInt("treeSpawningKey5", 1);
    Load();
    std::set<int> indexes;
    std::vector<TemporaryDigAreaProgress*> patches;
    for (const auto& go : ctx.scene().objects())
        if (auto* patch = go->GetComponent<TemporaryDigAreaProgress>()) patches.push_back(patch);
    ASSERT_EQ(patches.size(), 6u);
    for (TemporaryDigAreaProgress* patch : patches)
        for (const auto& tree : patch->TreeList) {
            indexes.insert(tree->Index);
            EXPECT_EQ(tree->gameObject().activeSelf(), tree->Index != 1 && tree->Index != 5) << tree->Index;
        }
    // Each tree has its own stored flag: cutting one never hides another patch's tree.
    EXPECT_EQ(indexes.size(), 24u);

    PlayerTool& tool = *scene.player().playerTool();
    ctx.RunSeconds(PlayedScene::kCameraTourSeconds);
    const Vector3 patch = platform::GameObject::Find("World/Map0/Trees/BesideSite0")->transform().position();
    // Round the first site's pit, into the patch and back out of it.
    ASSERT_TRUE(scene.WalkTo(patch + Vector3{0, 0, -5}, 0.5f, 10));
    EXPECT_FALSE(tool.AxeTool->activeSelf());
    ASSERT_TRUE(scene.WalkTo(patch + Vector3{0, 0, 6}, 0.5f, 10));
    // Gives the patch a frame to react to the player's new position before the tools are checked.
    // The axe is shown either in the hand or on the bag.
    ctx.RunFrame();
    EXPECT_TRUE(tool.AxeTool->activeSelf());
    EXPECT_FALSE(tool.AxeOnBag->activeSelf());
    ASSERT_TRUE(scene.WalkTo(patch + Vector3{0, 0, -5}, 0.5f, 10));
    ctx.RunFrame();
    EXPECT_FALSE(tool.AxeTool->activeSelf());
    EXPECT_TRUE(tool.AxeOnBag->activeSelf());
}

TEST_F(DigSiteFlowTest, TheDigSitePanelOffersTheDynamiteByWhetherItWasUsedThere) {
    // Marks site 1 as having used its dynamite, while site 0 stays unused.
    Prefs::SetString("digAreaListKey", "{\"usedDynamiteAreaIndexList\":[1]}");
    Unlock({0, 1});
    Load();
    UIGamePlay& hud = *UIManager::Instance()->UIGamePlay;
    DynamiteButton& dynamite = *hud.dynamiteButton;
    EXPECT_FALSE(hud.DigAreaPanel->activeSelf());
    struct Case {
        std::optional<int> site;  // none: leaving
        bool freeShown, freeInteractable, rewardShown;
    };
    // The order of the rows matters. The last one sets no entry, so site 1 is still current when
    // the player leaves, and yet the free button is switched back on, though not interactable, and
    // the reward button is hidden.
    for (const Case& c :
         {Case{0, true, true, false}, Case{1, false, false, true}, Case{std::nullopt, true, false, false}}) {
        SCOPED_TRACE(c.site.value_or(-1));
        // Must come before the call below, which picks the button from the current entry.
        if (c.site) DigAreaManager::Instance()->CurrentDigAreaControl = PlayedScene::Entry(*c.site);
        hud.OnInteractDiggingArea(c.site.has_value());
        EXPECT_EQ(hud.DigAreaPanel->activeSelf(), c.site.has_value());
        EXPECT_EQ(dynamite.dynamiteButton->gameObject().activeSelf(), c.freeShown);
        EXPECT_EQ(dynamite.dynamiteButton->IsInteractable(), c.freeInteractable);
        EXPECT_EQ(dynamite.rewardDynamiteButton->gameObject().activeSelf(), c.rewardShown);
    }
}

TEST_F(DigSiteFlowTest, ThePlayerStartsOnItsMapsStartPoint) {
    // Chosen before the load, since the player is placed while the scene starts.
    DataManager::SetMapLevel(2);
    Load();
    const Vector3 start = GamePlayManager::Instance()->MapList[2]->PlayerStartPoint->position();
    // Only the ground position is compared; the height is left out.
    EXPECT_NEAR(scene.position().x, start.x, 1e-4f);
    EXPECT_NEAR(scene.position().z, start.z, 1e-4f);
}

}  // namespace
