// The pool of inactive copies, and the player's coin pool made from the registered coin template.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/economy/CoinThrower.h"
#include "game/economy/ObjectPool.h"
#include "game/foundation/ContentBounds.h"
#include "game/foundation/SpawnManager.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

using namespace dunmere;
using platform::GameObject;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own engine context and
// coin template.
class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        // The height differs from the width, so the thrower test can tell whether the y and x of
        // the scale were mixed up.
        coin.description = {{"name", "Coin"}, {"scale", {0.5, 0.05, 0.5}}};
    }

    platform::EngineContext ctx;
    platform::Prefab coin;
};

TEST_F(ObjectPoolTest, HandsOutTheOldestAndGrowsByOneWhenEmpty) {
    GameObject& parent = GameObject::Create("Pool");
    // The constructor makes all 20 copies at once, inactive and under the parent; no frame has to
    // run first.
    ObjectPool pool(20, &coin, &parent.transform());
    ASSERT_EQ(pool.QueuedCount(), 20u);
    EXPECT_EQ(parent.transform().childCount(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(parent.transform().GetChild(i)->gameObject().activeSelf());

    std::vector<GameObject*> out;
    // Kept only to look up whether the 21st copy is one of those already out.
    std::set<GameObject*> distinct;
    for (int i = 0; i < 20; ++i) {
        out.push_back(pool.GetFromThePool());
        ASSERT_NE(out.back(), nullptr);
        EXPECT_TRUE(out.back()->activeSelf());
        distinct.insert(out.back());
    }
    EXPECT_EQ(&parent.transform().GetChild(0)->gameObject(), out[0]);  // first made, first out
    EXPECT_EQ(pool.CreatedCount(), 20u);

    // The 21st, with all 20 out, is a new copy under the pool's parent.
    GameObject* extra = pool.GetFromThePool();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(distinct.count(extra), 0u);
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(extra->transform().parent(), &parent.transform());
    EXPECT_EQ(pool.CreatedCount(), 21u);

    // Given back (from wherever it was thrown to), it is parked again and queued behind the others.
    GameObject& elsewhere = GameObject::Create("Elsewhere");
    out[3]->transform().SetParent(&elsewhere.transform());
    // All 21 copies are out at this point, so the queue is empty and the next two handed out must
    // be these, in the order of their return: out[3], then out[7]. The created count staying at 21
    // shows that both were reused.
    pool.ResendToPool(*out[3]);
    pool.ResendToPool(*out[7]);
    EXPECT_FALSE(out[3]->activeSelf());
    EXPECT_EQ(out[3]->transform().parent(), &parent.transform());
    EXPECT_EQ(pool.GetFromThePool(), out[3]);
    EXPECT_EQ(pool.GetFromThePool(), out[7]);
    EXPECT_EQ(pool.CreatedCount(), 21u);
}

TEST_F(ObjectPoolTest, ACopyDestroyedWhileQueuedIsNotHandedOut) {
    GameObject& parent = GameObject::Create("Pool");
    ObjectPool pool(2, &coin, &parent.transform());
    // Destroying at once leaves the pool with a queued entry whose object is gone. The first
    // request has to pass over it and return the surviving copy, so the created count stays 2; the
    // second finds nothing left and raises it to 3.
    platform::DestroyImmediate(&parent.transform().GetChild(0)->gameObject());
    GameObject* first = pool.GetFromThePool();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.CreatedCount(), 2u);
    GameObject* second = pool.GetFromThePool();  // none left: a new one
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(pool.CreatedCount(), 3u);
}

TEST_F(ObjectPoolTest, TheCoinThrowerFillsItsPoolUnderThePlayerWhenItStarts) {
    // The template has to be registered before the frame in which the thrower starts, since the
    // pool is filled from it then.
    GameObject::Create("SpawnManager").AddComponent<SpawnManager>().CoinTemplate = &coin;
    GameObject& player = GameObject::Create("Player");
    CoinThrower& thrower = player.AddComponent<CoinThrower>();
    // Set after the component is added but before its first frame; the size is read when the
    // thrower starts, so this value decides how many coins are made.
    thrower.coinAmount = 5;
    ctx.RunFrame();
    EXPECT_EQ(thrower.coinPool.QueuedCount(), 5u);
    EXPECT_EQ(player.transform().childCount(), 5);
    EXPECT_FLOAT_EQ(thrower.defaultCoinScale.y, 0.05f);
    EXPECT_FLOAT_EQ(thrower.defaultCoinScale.x, 0.5f);
    GameObject* thrown = thrower.coinPool.GetFromThePool();
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->transform().parent(), &player.transform());
}

// An authored pool size out of bounds is clamped, with an error naming the thrower, before anything is made.
TEST_F(ObjectPoolTest, TheCoinThrowerBoundsAnAuthoredPoolSize) {
    GameObject::Create("SpawnManager").AddComponent<SpawnManager>().CoinTemplate = &coin;
    // Each pair is the authored size and the count really made: a huge size falls to the upper
    // bound, and -4 rises to 0, which leaves an empty pool.
    for (auto [authored, made] : {std::pair{100000000, ContentBounds::MaxPoolObjects}, std::pair{-4, 0}}) {
        GameObject& player = GameObject::Create("Player");
        CoinThrower& thrower = player.AddComponent<CoinThrower>();
        thrower.coinAmount = authored;
        // Opened before the frame because the error is logged during it, and anew in each pass so
        // that one pass cannot see the other's messages.
        platform::LogCapture log;
        ctx.RunFrame();
        EXPECT_EQ(thrower.coinPool.QueuedCount(), static_cast<std::size_t>(made)) << authored;
        EXPECT_TRUE(log.Contains(platform::LogType::Error, "CoinThrower 'Player': coinAmount is " +
                                                               std::to_string(authored) + ", outside 0..500 objects"))
            << authored;
    }
}

}  // namespace
