// Trees beside a dig site of the shipped scene: knocked over once by the player, stored as cut, gone after a
// restart.
#include <gtest/gtest.h>

#include "game/artifacts/Tree.h"
#include "game/digging/TemporaryDigAreaProgress.h"
#include "game/foundation/DataManager.h"
#include "platform/input/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using digtest::PlayedScene;

namespace {

constexpr const char* kPatch = "World/Map0/Trees/BesideSite0";

Tree* PatchTree(int i) {
    platform::GameObject* patch = platform::GameObject::Find(kPatch);
    if (!patch) return nullptr;
    return patch->GetComponent<TemporaryDigAreaProgress>()->TreeList.at(static_cast<std::size_t>(i)).get();
}

int Haptics() { return platform::Haptics::Count(platform::HapticType::MediumImpact); }

TEST(TreeTest, TheFirstTouchKnocksItOverOnceAndACutTreeIsGoneAfterARestart) {
    platform::EngineContext ctx;
    PlayedScene scene{ctx};
    scene.Load();
    Tree* tree = PatchTree(1);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->gameObject().activeSelf());
    const std::string key = "treeSpawningKey" + std::to_string(tree->Index);
    EXPECT_FALSE(platform::Prefs::HasKey(key));

    auto& playerCollider = *scene.player().GetComponent<platform::Collider>();
    const platform::Vector3 start = tree->transform().position();
    const int haptics = Haptics();
    platform::Behaviour& trigger = *tree;
    trigger.OnTriggerEnter(playerCollider);
    trigger.OnTriggerEnter(playerCollider);  // still standing in it: nothing more
    EXPECT_TRUE(tree->isTriggered);
    EXPECT_EQ(Haptics(), haptics + 1);
    EXPECT_TRUE(tree->IsTreeCut());
    EXPECT_EQ(platform::Prefs::GetInt(key, 0), 1);

    // Thrown 16 units away from the player, tilted, then shrunk to nothing after a second's wait.
    ctx.RunSeconds(0.4f);
    platform::Vector3 away = start - scene.position();
    away.y = 0;
    const platform::Vector3 landed = tree->transform().position();
    EXPECT_NEAR((landed - (start + away.normalized() * 16)).magnitude(), 0, 0.05f);
    EXPECT_NEAR(tree->transform().localScale().x, 1, 1e-4f);
    // The tilt ends at 0.5 s; a second later it shrinks away over a quarter of a second.
    ctx.RunSeconds(1.05f);
    EXPECT_NEAR(tree->transform().localScale().x, 1, 1e-3f);
    ctx.RunSeconds(0.35f);
    EXPECT_NEAR(tree->transform().localScale().magnitude(), 0, 1e-4f);

    // Another tree of the patch is untouched; after a restart only the cut one is hidden.
    EXPECT_FALSE(PatchTree(2)->IsTreeCut());
    scene.Reload();
    ASSERT_NE(PatchTree(1), nullptr);
    EXPECT_FALSE(PatchTree(1)->gameObject().activeSelf());
    EXPECT_TRUE(PatchTree(2)->gameObject().activeSelf());
    EXPECT_TRUE(PatchTree(0)->gameObject().activeSelf());
}

TEST(TreeTest, WalkingIntoATreeKnocksItOver) {
    platform::EngineContext ctx;
    PlayedScene scene{ctx};
    scene.Load();
    Tree* tree = PatchTree(0);
    ASSERT_NE(tree, nullptr);
    const platform::Vector3 start = tree->transform().position();
    // Round the site beside the patch, then straight up to the patch's first tree.
    ASSERT_TRUE(scene.WalkTo({start.x, 0, start.z - 8}, 0.3f, 20));
    ASSERT_FALSE(tree->isTriggered);
    const bool reached = scene.WalkTo(start, 0.3f, 10, [&] { return tree->isTriggered; });
    ASSERT_TRUE(reached) << scene.position().x << " " << scene.position().z;
    EXPECT_TRUE(tree->IsTreeCut());
    EXPECT_FALSE(PatchTree(1)->IsTreeCut());
    ctx.RunSeconds(0.4f);
    EXPECT_GT((tree->transform().position() - start).magnitude(), 15);
}

TEST(TreeTest, OnlyThePlayerKnocksATreeOver) {
    platform::EngineContext ctx;
    PlayedScene scene{ctx};
    scene.Load();
    Tree* tree = PatchTree(0);
    ASSERT_NE(tree, nullptr);
    auto& other = platform::GameObject::Create("Tourist");
    auto& box = other.AddComponent<platform::BoxCollider>();
    static_cast<platform::Behaviour&>(*tree).OnTriggerEnter(box);
    EXPECT_FALSE(tree->isTriggered);
    EXPECT_FALSE(tree->IsTreeCut());
}

}  // namespace
