// Tourists on a small hand-built world: flat baked ground, one completed site with eight viewing spots, the
// souvenir stand, and templates for two tourists and their coin.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/digging/DigAreaInfo.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/SpawnManager.h"
#include "game/npc/Tourist.h"
#include "game/npc/TouristCoin.h"
#include "game/npc/TouristCoinData.h"
#include "game/npc/TouristManager.h"
#include "game/npc/UITouristWorldCanvas.h"
#include "game/npc/WayPoint.h"
#include "game/town/SouveinerManager.h"
#include "game/world/SouveinerItemScriptable.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavModifier.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/CanvasGroup.h"

using namespace dunmere;
using platform::GameObject;
using platform::Vector3;

namespace {

// The viewing spots stand at z = -8, so tourists start 4 units outside their row and well inside
// the ground, whose edges are at 40.
constexpr Vector3 kTouristSpawn{0, 0, -12};
// Far from both the spawn point and the viewing spots, so a tourist found here has walked or was
// warped.
constexpr Vector3 kTouristStand{20, 0, 20};
// More spots than the five photo tourists of the default setup, so three must remain free when all
// have settled.
constexpr int kTouristSpotCount = 8;

// Builds the prefab description as JSON: the agent and the tourist sit on the root, the animator
// on one child and the world canvas on another. PanelObj is given as a path that starts at the
// Canvas object itself, so renaming either child here breaks that reference.
nlohmann::json TouristTemplateDescription(const char* name) {
    return {{"name", name},
            {"components",
             {{{"type", "NavAgent"}, {"speed", 3.5}, {"radius", 0.4}, {"height", 1.9}}, {{"type", "Tourist"}}}},
            {"children",
             {{{"name", "Model"}, {"components", {{{"type", "Animator"}, {"controller", "Tourist"}}}}},
              {{"name", "Canvas"},
               {"position", {0, 2.6, 0}},
               {"components", {{{"type", "UITouristWorldCanvas"}, {"PanelObj", "Canvas/Panel"}}}},
               {"children", {{{"name", "Panel"}, {"components", {{{"type", "CanvasGroup"}}}}}}}}}}};
}

// The constructor fills the templates and registers Build as a scene, but nothing is created until
// Load. A test therefore changes amount, wanderers or spawnAt first, then calls Load, and spawns
// tourists itself through the manager.
class TouristWorld : public ::testing::Test {
protected:
    TouristWorld() {
        platform::Debug::SetPrintToStderr(false);
        touristA.description = TouristTemplateDescription("TouristA");
        touristB.description = TouristTemplateDescription("TouristB");
        // The template's scale of 0.8 matters to the coin tests: a dropped coin is expected at
        // half of it, 0.4.
        coin.description = {
            {"name", "TouristCoin"},
            {"tag", "TouristCoin"},
            {"scale", {0.8, 0.08, 0.8}},
            {"components",
             {{{"type", "TouristCoin"}}, {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.8}}}}};
        // With these two values and a level read as 2, a coin pays 2 x 3 x 2 = 12, the sum the
        // collection test expects.
        coinData.defaultIncome = 2;
        coinData.multiplier = 3;
        postcard.ContentName = "Postcard";
        // Worth 5 at level 0 and doubled per level, so 5 x 2^3 = 40 at level 3. The purchase test
        // relies on these two values being far apart.
        postcard.DefaultValue = 5;
        postcard.ValueMultiplier = 2;
        // The lambda holds a pointer to the fixture and runs when the scene is loaded, so Build
        // sees whatever the test has set in the fields by then.
        platform::SceneManager::RegisterScene("TouristWorld", [this](platform::Scene&) { Build(); });
    }

    // Creates the whole world in code and leaves stand, sites and site pointing into it. Those
    // pointers are null before the scene is loaded.
    void Build() {
        auto& world = GameObject::Create("World");
        // Only what hangs below World is collected for the mesh. Ground is its child, while the
        // stand, the managers and the sites are separate roots and do not shape it.
        world.AddComponent<platform::NavSurface>().collectObjects = platform::CollectObjects::Children;
        auto& ground = GameObject::Create("Ground", &world.transform());
        auto& box = ground.AddComponent<platform::BoxCollider>();
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, and 80 wide, so it ends
        // at 40 in each direction. The tests compare heights with 0 and place a spawn point past
        // that edge.
        box.size = {80, 1, 80};
        box.center = {0, -0.5f, 0};
        // The map's ground, where wander points are sampled.
        auto& area = ground.AddComponent<platform::NavModifier>();
        area.overrideArea = true;
        area.area = platform::Navigation::GetAreaFromName("Map");

        auto& spawns = GameObject::Create("SpawnManager").AddComponent<SpawnManager>();
        spawns.TouristCoinTemplate = &coin;
        spawns.TouristTemplateList = {&touristA, &touristB};
        GameObject::Create("SouveinerManager").AddComponent<SouveinerManager>().SouveinerItemScriptables = {&postcard};

        auto& standObject = GameObject::Create("TouristStayPoint");
        standObject.transform().SetPosition(kTouristStand);
        stand = &standObject.AddComponent<WayPoint>();
        stand->isSouveinerPoint = true;

        auto& manager = GameObject::Create("TouristManager").AddComponent<TouristManager>();
        manager.SouvenierTouristWP = stand;
        manager.TouristCoinData = &coinData;
        // Both amounts are copied here, so changing the fixture's fields after Load has no effect
        // on the manager.
        manager.totalTouristAmount = amount;
        manager.digarAreaTouristAmount = wanderers;

        // A common root for the sites; Tourists() searches below it.
        sites = &GameObject::Create("Sites");
        auto& siteObject = GameObject::Create("Site", &sites->transform());
        site = &siteObject.AddComponent<DigAreaInfo>();
        auto& spawnPoint = GameObject::Create("TouristSpawnPoint", &siteObject.transform());
        spawnPoint.transform().SetPosition(spawnAt);
        site->TouristSpawnPoint = &spawnPoint.transform();
        for (int i = 0; i < kTouristSpotCount; ++i) {
            auto& spot = GameObject::Create("Spot" + std::to_string(i), &siteObject.transform());
            // Spaces the spots 2 apart and symmetrically about the site: i = 0 gives x = -7 and i
            // = 7 gives x = 7.
            const float x = -7.0f + 2.0f * static_cast<float>(i);
            spot.transform().SetPosition({x, 0, -8});
            site->WayPointList.emplace_back(&spot.AddComponent<WayPoint>());
        }
    }

    // The order is fixed: loading creates the ground, the bake needs that ground, and tourists
    // need the baked mesh. The closing frame lets the new components start before a test uses
    // them.
    void Load() {
        ctx.scene().LoadNow("TouristWorld");
        GameObject::Find("World")->GetComponent<platform::NavSurface>()->BuildNavMesh();
        ctx.RunFrame();
    }

    // Finds the tourists by walking the hierarchy under the sites root. The photo test reads the
    // result by index, so it depends on the children coming back in the order they were spawned.
    std::vector<Tourist*> Tourists() const {
        std::vector<Tourist*> out;
        sites->GetComponentsInChildren<Tourist>(out, true);
        return out;
    }
    // Filters on a flag that is already set when SpawnTourist returns, so this can be called
    // without running a frame.
    std::vector<Tourist*> Wanderers() const {
        std::vector<Tourist*> out = Tourists();
        std::erase_if(out, [](Tourist* t) { return !t->IsWanderAgent; });
        return out;
    }
    // Dereferences the instance directly; valid once Load has created the manager.
    TouristManager& Manager() const { return *TouristManager::Instance(); }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // templates and data below are thus gone before the engine context is.
    platform::EngineContext ctx;
    platform::Prefab touristA, touristB, coin;
    TouristCoinData coinData;
    SouveinerItemScriptable postcard;
    GameObject* sites = nullptr;
    DigAreaInfo* site = nullptr;
    WayPoint* stand = nullptr;
    Vector3 spawnAt = kTouristSpawn;
    // The total includes the wanderers: 7 with 2 wanderers leaves 5 photo tourists.
    int amount = 7;
    int wanderers = 2;
};

TEST_F(TouristWorld, ACompletedSiteGetsFivePhotoTouristsAndTwoWanderersWithFourWanderPoints) {
    Load();
    // Each of the three lists starts with the stand alone at index 0, which is why the loop over
    // wander points further down begins at 1.
    ASSERT_EQ(Manager().WayPointDataList.size(), 3u);
    for (const WayPointData& data : Manager().WayPointDataList) {
        ASSERT_EQ(data.WayPointList.size(), 1u);
        EXPECT_EQ(data.WayPointList[0].get(), stand);
    }
    Manager().SpawnTourist(*site);

    const std::vector<Tourist*> tourists = Tourists();
    ASSERT_EQ(tourists.size(), 7u);
    EXPECT_EQ(Wanderers().size(), 2u);
    // The last two spawned wander: the wander points are made for them.
    EXPECT_TRUE(tourists[5]->IsWanderAgent && tourists[6]->IsWanderAgent);
    // The stand plus two points for each of the two wanderers: 1 + 2 x 2 = 5.
    EXPECT_EQ(Manager().WayPointDataList[0].WayPointList.size(), 5u);
    // Points are made in pairs and numbered within their pair, so indices 1 to 4 carry the
    // suffixes 0, 1, 0, 1.
    for (std::size_t i = 1; i < 5; ++i) {
        const WayPoint* point = Manager().WayPointDataList[0].WayPointList[i].get();
        ASSERT_NE(point, nullptr);
        EXPECT_FALSE(point->isSouveinerPoint);
        EXPECT_EQ(point->transform().parent(), &Manager().transform());
        EXPECT_EQ(point->gameObject().name(), "WayPoint_" + std::to_string((i - 1) % 2));
        // Inside the circle around the centre (the origin here), and on the ground.
        const Vector3 p = point->transform().position();
        EXPECT_LE(Vector3(p.x, 0, p.z).magnitude(), 30.01f);
        EXPECT_NEAR(p.y, 0, 0.05f);
    }
    const Vector3 a = Manager().WayPointDataList[0].WayPointList[1]->transform().position();
    const Vector3 b = Manager().WayPointDataList[0].WayPointList[2]->transform().position();
    EXPECT_GE((a - b).magnitude(), 9.9f);  // the two of one call stay 10 apart (before snapping to the mesh)

    // Ample time to arrive: the farthest spot is about 8 units from the spawn point, a little over
    // 2 seconds at the template's speed of 3.5.
    ctx.RunSeconds(12);
    int photographers = 0;
    for (Tourist* tourist : tourists) {
        if (tourist->IsWanderAgent) continue;
        SCOPED_TRACE(tourist->gameObject().name());
        EXPECT_TRUE(tourist->isAtTarget);
        EXPECT_TRUE(tourist->touristAnim->IsTriggerSet(Tourist::PhotoShootTrigger));
        // The agent is switched off once the tourist has settled at its spot.
        EXPECT_FALSE(tourist->nmAgent->enabled());
        // Facing the site.
        const Vector3 toSite = site->transform().position() - tourist->transform().position();
        // Height is dropped from the direction because a standing tourist turns only about the
        // vertical. A dot product above 0.99 allows about 8 degrees of error.
        EXPECT_GT(Vector3::Dot(tourist->transform().forward(), Vector3(toSite.x, 0, toSite.z).normalized()), 0.99f);
        ++photographers;
    }
    // Makes sure the loop really checked five tourists and did not skip them as wanderers.
    EXPECT_EQ(photographers, 5);
    // Counts reserved spots. If two photo tourists had shared one, fewer than five would be
    // marked.
    const int taken = static_cast<int>(std::count_if(site->WayPointList.begin(), site->WayPointList.end(),
                                                     [](const auto& spot) { return spot->isSelected; }));
    EXPECT_EQ(taken, 5);  // photo tourists keep their spots for good
}

TEST_F(TouristWorld, WithNoMeshNearTheSpawnPointEachTouristLogsAndStaysUninitialised) {
    spawnAt = {0, 0, 60};  // 20 units beyond the ground's edge
    Load();
    // Starts capturing after Load, so what the loading logs is not in the count.
    platform::LogCapture logs;
    Manager().SpawnTourist(*site);
    ctx.RunSeconds(1);
    int logged = 0;
    // The comparison is a bool added as 0 or 1, so this counts the entries whose text matches
    // exactly.
    for (const auto& entry : logs.entries()) logged += entry.message == "There is no navmeshable spawn pos";
    EXPECT_EQ(logged, 7);
    // A failed placement leaves the tourist object in the world; it is just never initialised.
    ASSERT_EQ(Tourists().size(), 7u);
    for (Tourist* tourist : Tourists()) {
        EXPECT_FALSE(tourist->IsInitialized());
        EXPECT_FALSE(tourist->nmAgent->enabled());
    }
    // Nobody wanders, so no wander points were made, and no viewing spot was taken.
    EXPECT_EQ(Manager().WayPointDataList[0].WayPointList.size(), 1u);
    for (const auto& spot : site->WayPointList) EXPECT_FALSE(spot->isSelected);
}

TEST_F(TouristWorld, NoAmountSpawnsNobody) {
    // The wanderer count stays at 2 here, which shows that the total takes precedence over it.
    amount = 0;
    Load();
    Manager().SpawnTourist(*site);
    ctx.RunFrame();
    EXPECT_TRUE(Tourists().empty());
    EXPECT_EQ(Manager().WayPointDataList[0].WayPointList.size(), 1u);
}

TEST_F(TouristWorld, WanderPointsAreChosenOnlyWhenFreeAndNoneLeftLogsTheError) {
    Load();
    // One call adds two points to list 1 and leaves the stand in front of them, hence the size of
    // 3.
    Manager().CreateWanderWayPoint(1);
    std::vector<platform::Ref<WayPoint>>& points = Manager().WayPointDataList[1].WayPointList;
    ASSERT_EQ(points.size(), 3u);
    // Reserving the stand by hand leaves exactly the two new points free, so the two draws below
    // must return those.
    stand->isSelected = true;
    std::set<WayPoint*> chosen;
    for (int i = 0; i < 2; ++i) {
        WayPoint* point = Manager().AvaliableWayPoint(1);
        ASSERT_NE(point, nullptr);
        EXPECT_NE(point, stand);
        // The manager marks the point as taken before returning it, so the caller doesn't have to.
        // Without that, the next draw could return the same point.
        EXPECT_TRUE(point->isSelected);
        chosen.insert(point);
    }
    EXPECT_EQ(chosen.size(), 2u);
    platform::LogCapture logs;
    // The stand and both wander points are now reserved, so the draw has nothing to return.
    EXPECT_EQ(Manager().AvaliableWayPoint(1), nullptr);
    EXPECT_TRUE(logs.Contains(platform::LogType::Error, "there is no availale destination to go"));
    // A map without a list has no points rather than a crash.
    EXPECT_EQ(Manager().AvaliableWayPoint(7), nullptr);
}

TEST_F(TouristWorld, TwoWanderersNeverHoldTheSamePointAndTheyBuyAtTheStand) {
    amount = 2;
    wanderers = 2;
    Load();
    const int coinsBefore = DataManager::Currency();
    Manager().SpawnTourist(*site);
    const std::vector<Tourist*> walkers = Wanderers();
    ASSERT_EQ(walkers.size(), 2u);
    // 5400 frames, a minute and a half at 60 frames a second. The check runs every frame because a
    // shared point might last only briefly.
    for (int frame = 0; frame < 60 * 90; ++frame) {
        ctx.RunFrame();
        // Despite its name, previousWayPoint is what is checked here as the point a wanderer
        // holds; it may be null, which the checks below allow for.
        WayPoint* first = walkers[0]->previousWayPoint.get();
        WayPoint* second = walkers[1]->previousWayPoint.get();
        if (first && second) {
            ASSERT_NE(first, second) << "frame " << frame;
        }
        for (WayPoint* held : {first, second}) {
            if (held) {
                ASSERT_TRUE(held->isSelected) << "frame " << frame;
            }
        }
    }
    // Over a minute and a half two wanderers among five points reach the stand; every sale paid its value.
    const int sold = Manager().SoldSouveinerCounts["Postcard"];
    EXPECT_GT(sold, 0);
    // The postcard's level does not change in this test, so every sale has the same value and the
    // income is a plain product.
    EXPECT_EQ(Manager().SoldSouveinerIncome, sold * postcard.GetValueAmount());
    // A lower bound rather than an equality, so coins earned in some other way would not fail the
    // test.
    EXPECT_GE(DataManager::Currency() - coinsBefore, Manager().SoldSouveinerIncome);
}

TEST_F(TouristWorld, APurchasePaysTheValueAtTheSaleAndHappensOncePerVisit) {
    amount = 1;
    wanderers = 1;
    Load();
    Manager().SpawnTourist(*site);
    Tourist& tourist = *Wanderers().at(0);
    ctx.RunFrame();  // the wanderer chooses its first point
    // Put it at the stand, as if it had walked there.
    if (tourist.currentWayPoint) tourist.currentWayPoint->isSelected = false;
    // The fields, the reservation and the agent's position must all agree on the stand, so that
    // the next frame treats the tourist as having arrived there.
    stand->isSelected = true;
    tourist.currentWayPoint = stand;
    tourist.previousWayPoint = stand;
    tourist.nmAgent->Warp(kTouristStand);
    tourist.nmAgent->SetDestination(kTouristStand);
    ctx.RunFrame();
    ASSERT_TRUE(tourist.isInSouveiner);

    const int coinsBefore = DataManager::Currency();
    ctx.RunSeconds(1);
    postcard.SetLevel(3);  // upgraded while the tourist waits
    // Brings the wait to 2.6 seconds, just past the 2.5 that a sale takes.
    ctx.RunSeconds(1.6f);
    EXPECT_EQ(DataManager::Currency() - coinsBefore, 40);  // 5 x 2^3, not the 5 it was worth on arrival
    EXPECT_TRUE(tourist.touristCanvas->gameObject().activeSelf());
    ctx.RunSeconds(3.2f);
    // The panel faded out and hid; the tourist walked on from the stand and paid nothing more.
    EXPECT_FALSE(tourist.touristCanvas->gameObject().activeSelf());
    EXPECT_FALSE(tourist.isInSouveiner);
    // Moving on must also give the stand back, or no other wanderer could choose it.
    EXPECT_NE(tourist.currentWayPoint.get(), stand);
    EXPECT_FALSE(stand->isSelected);
    EXPECT_EQ(Manager().SoldSouveinerCounts["Postcard"], 1);
    // A second sale started on leaving the stand would pay 2.5 s after the first one ended.
    ctx.RunSeconds(2.8f);
    EXPECT_EQ(Manager().SoldSouveinerCounts["Postcard"], 1);
    EXPECT_EQ(DataManager::Currency() - coinsBefore, 40);
}

// A tourist that stands where it was made (no mesh near its spawn point), so only the test drops coins.
TEST_F(TouristWorld, ADroppedCoinExpiresAfterThirtySecondsAndStartsAgainFromThePool) {
    // With no mesh in reach the tourist never becomes a wanderer, although the wanderer count is
    // still 2.
    amount = 1;
    spawnAt = {0, 0, 60};
    Load();
    Manager().SpawnTourist(*site);
    Tourist& tourist = *Tourists().at(0);
    ctx.RunFrame();
    ASSERT_NE(tourist.objectPool, nullptr);
    // The pool is filled in advance with six coins, so drops take from the queue instead of
    // creating objects.
    ASSERT_EQ(tourist.objectPool->CreatedCount(), 6u);

    tourist.SpawnMoney();
    ASSERT_EQ(tourist.objectPool->QueuedCount(), 5u);
    GameObject* dropped = platform::GameObject::FindWithTag("TouristCoin");
    ASSERT_NE(dropped, nullptr);
    // A dropped coin is detached from the tourist, so it would not follow one that walks on;
    // expiry attaches it again.
    EXPECT_EQ(dropped->transform().parent(), nullptr);
    EXPECT_NEAR(dropped->transform().localScale().x, 0.4f, 1e-4f);  // half the template's
    // Together with the 0.6 seconds below this brackets the limit: still there at 29.5, gone at
    // 30.1.
    ctx.RunSeconds(29.5f);
    EXPECT_TRUE(dropped->activeSelf());
    ctx.RunSeconds(0.6f);
    EXPECT_FALSE(dropped->activeSelf());
    EXPECT_EQ(dropped->transform().parent(), &tourist.transform());
    EXPECT_EQ(tourist.objectPool->QueuedCount(), 6u);

    // The pool hands out the oldest first; drop until the expired one comes back.
    TouristCoin* again = nullptr;
    // The expired coin went to the back of the queue behind the five unused ones, so it comes out
    // at the sixth drop.
    for (int i = 0; i < 6 && !again; ++i) {
        tourist.SpawnMoney();
        for (GameObject* c : platform::GameObject::FindGameObjectsWithTag("TouristCoin"))
            if (c == dropped && c->activeSelf()) again = c->GetComponent<TouristCoin>();
    }
    ASSERT_NE(again, nullptr);
    // The timer must restart at zero; a coin that kept its 30 seconds would expire as soon as it
    // was reused.
    EXPECT_FLOAT_EQ(again->elapsedTime, 0);
    ctx.RunSeconds(29.5f);
    EXPECT_TRUE(dropped->activeSelf());
    ctx.RunSeconds(0.6f);
    EXPECT_FALSE(dropped->activeSelf());
    EXPECT_EQ(tourist.objectPool->CreatedCount(), 6u);  // nothing destroyed, nothing made
}

TEST_F(TouristWorld, ACollectedCoinFliesIntoThePlayerAndPaysTheIncomeOnce) {
    amount = 1;
    spawnAt = {0, 0, 60};
    Load();
    Manager().SpawnTourist(*site);
    Tourist& tourist = *Tourists().at(0);
    ctx.RunFrame();
    tourist.SpawnMoney();
    ctx.RunSeconds(1);
    GameObject* dropped = platform::GameObject::FindWithTag("TouristCoin");
    ASSERT_NE(dropped, nullptr);
    // This local name hides the fixture's coin template for the rest of the test.
    TouristCoin& coin = *dropped->GetComponent<TouristCoin>();
    auto& player = GameObject::Create("Player");
    player.transform().SetPosition({5, 0, 5});

    ASSERT_EQ(platform::Prefs::HasKey("coinLevelKey0"), false);
    EXPECT_EQ(coinData.GetCoinIncome(), 12);  // 2 x 3 x the absent level, read as 2
    const int coinsBefore = DataManager::Currency();
    // The coin aims 2.5 above the player's position, not at its feet.
    const Vector3 goal = player.transform().position() + Vector3(0, 2.5f, 0);
    const float startDistance = (goal - dropped->transform().position()).magnitude();
    coin.GoToPlayer(player.transform());
    coin.GoToPlayer(player.transform());  // touched again while flying
    // Halfway through the flight, which takes six frames; a second GoToPlayer that restarted it
    // would change the distance measured below.
    ctx.RunFrames(3);
    EXPECT_TRUE(dropped->activeSelf());
    // Each frame it covers the elapsed fraction of what remains: 1/6, 2/6, 3/6 of the way.
    EXPECT_NEAR((goal - dropped->transform().position()).magnitude(), startDistance * (5.f / 6) * (4.f / 6) * 0.5f,
                0.05f * startDistance);
    EXPECT_LT(dropped->transform().localScale().x, 0.4f);
    // Another 12 frames, more than the three that remain, so the coin has arrived and been
    // returned.
    ctx.RunSeconds(0.2f);
    EXPECT_FALSE(dropped->activeSelf());
    // The repeated GoToPlayer must not pay twice, which would give 24.
    EXPECT_EQ(DataManager::Currency() - coinsBefore, 12);
    // Exactly six also shows that the coin was queued once; a double return would make seven.
    EXPECT_EQ(tourist.objectPool->QueuedCount(), 6u);
}

}  // namespace
