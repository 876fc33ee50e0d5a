// Map artifacts: ten scattered on the map's "Map" ground around its centre once a first site is complete (once per
// scene), each template once in order before random ones, 0.1 s apart, growing in; ten more 2.23 s after the last
// is picked up; closed maps wait; no ground point is logged.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/navigation/Navigation.h"
#include "platform/storage/Prefs.h"
#include "tests/game/artifacts/ArtifactWorld.h"

using namespace dunmere;
using artifacttest::ArtifactWorld;
using platform::Vector3;

namespace {

class MapArtifactControlTest : public ::testing::Test {
protected:
    // Loads and lets the ground be baked.
    void Load() {
        world.Load(ctx);
        ctx.RunFrame();
    }
    static std::vector<CollectableArtifact*> Spawned() {
        std::vector<CollectableArtifact*> out;
        for (const auto& a : ArtifactWorld::Control().SpawnedArtifactList) out.push_back(a.get());
        return out;
    }
    static std::string TemplateOf(const CollectableArtifact& a) { return a.gameObject().name(); }
    // Sends every artifact still lying on the map into a collector far away, as pick-ups do.
    void PickUpAll(platform::Transform& collector) {
        for (CollectableArtifact* a : Spawned()) a->GoToPlayer(collector);
    }

    platform::EngineContext ctx;
    ArtifactWorld world;
};

TEST_F(MapArtifactControlTest, TenArtifactsLandOnTheMapGroundAroundTheCentreInTemplateOrder) {
    world.mapCentre = {10, 0, 5};
    Load();
    MapArtifactControl& control = ArtifactWorld::Control();
    EXPECT_EQ(control.mapIndex, 0);
    ASSERT_TRUE(control.spawnCenter);
    control.SpawnArtifact();

    // One now, then one every 0.1 s.
    EXPECT_EQ(Spawned().size(), 1u);
    ctx.RunSeconds(0.45f);
    EXPECT_EQ(Spawned().size(), 5u);
    ctx.RunSeconds(0.5f);
    const auto artifacts = Spawned();
    ASSERT_EQ(artifacts.size(), 10u);
    ctx.RunSeconds(0.3f);  // the last one has grown in too

    const int mapMask = 1 << platform::Navigation::GetAreaFromName("Map");
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
        SCOPED_TRACE(i);
        const CollectableArtifact& a = *artifacts[i];
        if (i < 3) {
            EXPECT_EQ(TemplateOf(a), world.templates[i]->name());  // each template once, in order
        }
        EXPECT_EQ(a.transform().parent(), &control.transform());
        EXPECT_FALSE(a.isSpawnedInDigArea);
        EXPECT_TRUE(a.isCollectable);
        EXPECT_TRUE(a.coll->enabled());
        EXPECT_EQ(a.mapArtifactControl.get(), &control);
        EXPECT_EQ(a.transform().localScale(), a.defaultScale);  // grown in from nothing
        const Vector3 at = a.transform().position();
        EXPECT_LE(Vector3::Distance(at, {10, 0, 5}), 20.0f + 1e-3f);
        platform::NavHit hit;
        ASSERT_TRUE(platform::Navigation::SamplePosition(at, 0.2f, mapMask, hit));
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(Vector3::Distance(at, artifacts[j]->transform().position()), 5.0f - 0.3f);
    }
    // Past the first three the templates are drawn at random (ten draws from three give every one).
    std::set<std::string> later;
    for (std::size_t i = 3; i < artifacts.size(); ++i) later.insert(TemplateOf(*artifacts[i]));
    EXPECT_GE(later.size(), 2u);
}

TEST_F(MapArtifactControlTest, AMapArtifactGrowsInOverAQuarterSecond) {
    Load();
    ArtifactWorld::Control().SpawnArtifact();
    CollectableArtifact& first = *Spawned()[0];
    EXPECT_EQ(first.transform().localScale(), Vector3::zero());
    ctx.RunSeconds(0.12f);
    const float part = first.transform().localScale().x / first.defaultScale.x;
    EXPECT_GT(part, 0.2f);
    EXPECT_LT(part, 0.95f);
    ctx.RunSeconds(0.15f);
    EXPECT_EQ(first.transform().localScale(), first.defaultScale);
}

TEST_F(MapArtifactControlTest, TheFirstFinishedSiteScattersOncePerSceneAndOnlyOnOpenMaps) {
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        platform::Prefs::DeleteAll();
        world.map.Index = open ? 0 : 1;  // map level 0 opens map 0 only
        world.mapListCopies = 2;         // so map index 1 has templates too
        Load();
        DigAreaManager& sites = *DigAreaManager::Instance();
        sites.OnDigFirstArea();
        sites.OnDigFirstArea();  // answered once: it unsubscribed
        ctx.RunSeconds(1.5f);
        EXPECT_EQ(Spawned().size(), open ? 10u : 0u);
    }
}

TEST_F(MapArtifactControlTest, ACompletedSiteAtStartScattersOnTheOpenMap) {
    platform::Prefs::SetInt("digAreaCompletedKey3", 1);
    Load();
    ctx.RunSeconds(1.2f);
    EXPECT_EQ(Spawned().size(), 10u);
}

TEST_F(MapArtifactControlTest, PickingUpTheLastArtifactScattersTenMore2_23SecondsLater) {
    Load();
    auto& collector = platform::GameObject::Create("Collector");
    collector.transform().SetPosition({0, 0, 70});
    ArtifactWorld::Control().SpawnArtifact();
    ctx.RunSeconds(1.05f);
    ASSERT_EQ(Spawned().size(), 10u);

    // Nine picked up: nothing new.
    auto firstTen = Spawned();
    for (std::size_t i = 0; i + 1 < firstTen.size(); ++i) firstTen[i]->GoToPlayer(collector.transform());
    ctx.RunSeconds(3);
    EXPECT_EQ(Spawned().size(), 1u);

    // The last one: its fly-in ends after 0.5 s, the new scatter begins 2.23 s after that.
    Spawned()[0]->GoToPlayer(collector.transform());
    ctx.RunSeconds(0.5f + 2.2f);
    EXPECT_TRUE(Spawned().empty());
    ctx.RunSeconds(0.1f);
    EXPECT_EQ(Spawned().size(), 1u);
    ctx.RunSeconds(1);
    EXPECT_EQ(Spawned().size(), 10u);
    std::vector<CollectableArtifact*> lying;
    ArtifactWorld::Control().gameObject().GetComponentsInChildren(lying);
    EXPECT_EQ(lying.size(), 10u);  // the first round is gone
    // The second round starts with the templates in order again.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(TemplateOf(*Spawned()[i]), world.templates[i]->name());

    // All of them picked up together still makes a single new round.
    PickUpAll(collector.transform());
    ctx.RunSeconds(0.5f + 2.23f + 1.1f);
    EXPECT_EQ(Spawned().size(), 10u);
}

TEST_F(MapArtifactControlTest, WithoutMapGroundEachArtifactLogsThatThereIsNoPoint) {
    world.groundIsMapArea = false;  // walkable, but not the "Map" area
    Load();
    platform::LogCapture log;
    ArtifactWorld::Control().SpawnArtifact();
    ctx.RunSeconds(1.1f);
    ASSERT_EQ(Spawned().size(), 10u);
    EXPECT_TRUE(log.Contains("there is no sample pos"));
    // They stay where they were made, under the controller at the map's origin.
    for (CollectableArtifact* a : Spawned()) EXPECT_EQ(a->transform().localPosition(), Vector3::zero());
}

TEST_F(MapArtifactControlTest, ACrowdedCircleStillPlacesAllTenAndEnds) {
    // Ten points 5 apart cannot fit in a circle of radius 4: every artifact gives up after its tries.
    world.spawnRadius = 4;
    Load();
    ArtifactWorld::Control().SpawnArtifact();
    ctx.RunSeconds(1.1f);
    EXPECT_EQ(Spawned().size(), 10u);
    EXPECT_FALSE(ArtifactWorld::Control().isScattering());
    for (CollectableArtifact* a : Spawned()) EXPECT_LE(Vector3::Distance(a->transform().position(), {}), 4.0f + 0.5f);
}

}  // namespace
