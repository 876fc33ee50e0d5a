// Picking artifacts up: the collector's trigger, the fly-in with its count, the plus-one effect, haptic and design
// event, and the backpack swelling by one share per artifact until it is full, with its inner objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/DataManager.h"
#include "platform/core/Time.h"
#include "platform/input/Haptics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "tests/game/artifacts/ArtifactWorld.h"

using namespace dunmere;
using artifacttest::ArtifactWorld;
using platform::Vector3;

namespace {

class ArtifactPickupTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.withPlayer = true;
        platform::GameAnalytics::Initialize();  // as the game manager does when the game wakes
    }

    // Loads, bakes the ground and scatters the map's ten artifacts; returns them in scatter order.
    std::vector<CollectableArtifact*> LoadWithMapArtifacts() {
        world.Load(ctx);
        ctx.RunFrame();
        ArtifactWorld::Control().SpawnArtifact();
        ctx.RunSeconds(1.1f);
        std::vector<CollectableArtifact*> out;
        for (const auto& a : ArtifactWorld::Control().SpawnedArtifactList) out.push_back(a.get());
        return out;
    }
    static void StepOnto(const CollectableArtifact& artifact) {
        ArtifactWorld::Player().transform().SetPosition(artifact.transform().position());
    }
    int Collected() {
        return ctx.Get<platform::AnalyticsRecorder>().Count(platform::GameAnalytics::kSink,
                                                            ArtifactCollector::CollectEvent);
    }
    static float BagShape() { return ArtifactWorld::Bag().skinnedMesh->GetBlendShapeWeight(0); }
    static float InnerScale() { return ArtifactWorld::Bag().InBagObjArr[0]->localScale().x; }

    platform::EngineContext ctx;
    ArtifactWorld world;
};

TEST_F(ArtifactPickupTest, WalkingOverAnArtifactFliesItIntoTheBagAndCountsIt) {
    const auto artifacts = LoadWithMapArtifacts();
    ASSERT_EQ(artifacts.size(), 10u);
    CollectableArtifact& artifact = *artifacts[4];
    platform::Ref<CollectableArtifact> ref(&artifact);
    const int haptics = platform::Haptics::Count(platform::HapticType::MediumImpact);
    int artifactEvents = 0;
    platform::Subscription counted = DataManager::OnArtifactUpdate.Add([&] { ++artifactEvents; });

    StepOnto(artifact);
    ctx.RunFrame();
    // Counted at once, collider off, no longer collectable; effect, haptic and event once.
    EXPECT_EQ(DataManager::ArtifactAmount(), 1);
    EXPECT_EQ(artifactEvents, 1);
    EXPECT_FALSE(artifact.coll->enabled());
    EXPECT_FALSE(artifact.isCollectable);
    EXPECT_EQ(Collected(), 1);
    EXPECT_EQ(platform::Haptics::Count(platform::HapticType::MediumImpact), haptics + 1);
    std::vector<platform::ParticleSystem*> effects;
    ArtifactWorld::Player().GetComponentsInChildren(effects);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_LT(Vector3::Distance(effects[0]->transform().position(),
                                ArtifactWorld::Player().transform().position() + Vector3{0, 2.6f, 0}),
              1e-3f);
    EXPECT_NEAR(platform::Prefs::GetFloat("blendValueKey"), 100.0f / 15, 1e-5f);

    // Flying: towards 2.5 above the player, shrinking; gone after 0.5 s and off the controller's list.
    const Vector3 top = ArtifactWorld::Player().transform().position() + Vector3{0, 2.5f, 0};
    const float startDistance = Vector3::Distance(artifact.transform().position(), top);
    ctx.RunSeconds(0.25f);
    ASSERT_TRUE(ref);
    EXPECT_LT(Vector3::Distance(artifact.transform().position(), top), startDistance * 0.6f);
    EXPECT_LT(artifact.transform().localScale().x, artifact.defaultScale.x * 0.6f);
    EXPECT_NEAR(BagShape(), 100.0f / 15, 1e-3f);  // the bag swelled over 0.25 s
    ctx.RunSeconds(0.3f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ArtifactWorld::Control().SpawnedArtifactList.size(), 9u);
    EXPECT_EQ(DataManager::ArtifactAmount(), 1);
    EXPECT_EQ(Collected(), 1);
    // The effect's object does not outlive its burst.
    ctx.RunSeconds(1.1f);
    effects.clear();
    ArtifactWorld::Player().GetComponentsInChildren(effects);
    EXPECT_TRUE(effects.empty());
}

TEST_F(ArtifactPickupTest, AnArtifactOnItsWayIsNeverCountedTwice) {
    const auto artifacts = LoadWithMapArtifacts();
    CollectableArtifact& artifact = *artifacts[0];
    StepOnto(artifact);
    ctx.RunFrame();
    ASSERT_EQ(DataManager::ArtifactAmount(), 1);
    // A site letting its remaining artifacts out calls this on everything still listed.
    artifact.MakeCollectable();
    EXPECT_FALSE(artifact.isCollectable);
    EXPECT_FALSE(artifact.coll->enabled());
    ctx.RunSeconds(0.6f);
    EXPECT_EQ(DataManager::ArtifactAmount(), 1);
    EXPECT_EQ(Collected(), 1);
}

TEST_F(ArtifactPickupTest, TheFifteenthArtifactFillsTheBagAndLaterOnesOnlyCount) {
    world.Load(ctx);
    Backpack& bag = ArtifactWorld::Bag();
    for (int i = 1; i <= 16; ++i) {
        SCOPED_TRACE(i);
        bag.UpdateBlendShape();
        const float weight = Backpack::BlendWeight();
        if (i < 15) {
            EXPECT_NEAR(weight, i * 100.0f / 15, 1e-3f);
            EXPECT_FALSE(Backpack::IsFull(weight));
        } else {
            // Full at the fifteenth (fifteen float shares end a hair off 100), and it stays there.
            EXPECT_NEAR(weight, 100.0f, 1e-4f);
            EXPECT_TRUE(Backpack::IsFull(weight));
        }
        ctx.RunSeconds(0.26f);
        EXPECT_FLOAT_EQ(BagShape(), weight);
        EXPECT_FALSE(bag.blendTween.IsActive());  // forgotten once complete
    }
    EXPECT_FLOAT_EQ(InnerScale(), 1);

    // A full bag: a pick-up still counts but the bag does not swell again.
    ctx.RunFrame();  // the ground is baked
    ArtifactWorld::Control().SpawnArtifact();
    ctx.RunSeconds(0.2f);
    const float full = Backpack::BlendWeight();
    StepOnto(*ArtifactWorld::Control().SpawnedArtifactList[0]);
    ctx.RunFrame();
    EXPECT_EQ(DataManager::ArtifactAmount(), 1);
    EXPECT_EQ(Backpack::BlendWeight(), full);
    EXPECT_FALSE(bag.blendTween.IsActive());
}

TEST_F(ArtifactPickupTest, InnerObjectsReachFullSizeAtTwoThirdsOfTheBag) {
    world.Load(ctx);
    Backpack& bag = ArtifactWorld::Bag();
    struct Case {
        float weight, scale;
    };
    for (const Case& c : {Case{0, 0}, Case{20, 0.3f}, Case{66.66f, 0.9999f}, Case{66.67f, 1}, Case{150, 1}}) {
        SCOPED_TRACE(c.weight);
        EXPECT_NEAR(Backpack::InBagScale(c.weight), c.scale, 1e-6f);
        bag.SetInBagObj(c.weight, 0);
        for (const auto& inner : bag.InBagObjArr) EXPECT_EQ(inner->localScale(), (Vector3{c.scale, c.scale, c.scale}));
    }
    // Over a duration: part way at half time, there at the end (the sale shrinks them over 0.6 s).
    bag.SetInBagObj(0, 0.6f);
    ctx.RunSeconds(0.3f);
    EXPECT_GT(InnerScale(), 0);
    EXPECT_LT(InnerScale(), 1);
    ctx.RunSeconds(0.32f);
    EXPECT_FLOAT_EQ(InnerScale(), 0);
}

TEST_F(ArtifactPickupTest, TheBagStartsAsFullAsItWasStored) {
    for (float stored : {0.0f, 40.0f, 100.0f}) {
        SCOPED_TRACE(stored);
        platform::Prefs::SetFloat("blendValueKey", stored);
        world.Load(ctx);
        EXPECT_FLOAT_EQ(BagShape(), stored);
        EXPECT_FLOAT_EQ(InnerScale(), Backpack::InBagScale(stored));
        EXPECT_FALSE(platform::Tweens::IsTweening(*ArtifactWorld::Bag().InBagObjArr[0]));
    }
}

}  // namespace
