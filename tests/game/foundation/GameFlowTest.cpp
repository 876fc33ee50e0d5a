/*
 * Drives the manager components through wake-up, scene reload and the end of a level, and checks
 * the order in which their effects show. Templates carry a probe that writes to a vector through a
 * global pointer, which the fixture sets before each test and clears after it; the confetti and
 * level template tests read that vector. Other tests read the stored preferences and the analytics
 * rows to see what happened and when. Tables whose rows need a clean start open an engine context
 * of their own inside the loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/DataManager.h"
#include "game/foundation/GameManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/MapInfo.h"
#include "game/foundation/SpawnManager.h"
#include "game/foundation/UpgradeManager.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/storage/Prefs.h"

using namespace dunmere;
using platform::GameObject;
using platform::Prefs;

namespace {

// Records when each copy of a template woke, and where.
struct Spawned {
    double time;
    platform::Vector3 position;
    std::string name;
};
// Probes are built from a template's description and cannot be handed a pointer, so they reach the
// running test's vector through this one. It is null outside a test, and a probe waking then
// records nothing.
std::vector<Spawned>* g_spawned = nullptr;

class SpawnProbe : public platform::Behaviour {
protected:
    void Awake() override {
        if (g_spawned) g_spawned->push_back({platform::Time::time(), transform().position(), gameObject().name()});
    }
};

}  // namespace

// Ties the class to the type name that MakePrefab writes into its descriptions. The anonymous
// namespace is closed before it and reopened after it, so the macro expands at global scope.
DUNMERE_COMPONENT(SpawnProbe);

namespace {

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        g_spawned = &spawned;
    }
    // Runs before the fixture's members are destroyed, so the pointer never outlives the vector it
    // points to.
    void TearDown() override { g_spawned = nullptr; }

    std::vector<std::string> AnalyticsNames() {
        std::vector<std::string> names;
        for (auto& row : ctx.Get<platform::AnalyticsRecorder>().Rows(platform::GameAnalytics::kSink))
            names.push_back(row.name);
        return names;
    }
    // The caller owns the template and must keep it alive while a manager holds the raw pointer to
    // it.
    static std::unique_ptr<platform::Prefab> MakePrefab(const std::string& name) {
        auto p = std::make_unique<platform::Prefab>();
        p->SetName(name);
        p->description = {{"name", name}, {"components", {{{"type", "SpawnProbe"}}}}};
        return p;
    }

    platform::EngineContext ctx;
    std::vector<Spawned> spawned;
};

// A second manager removes its component or its whole object, as each class says; the first stays registered.
TEST_F(GameFlowTest, SecondSingletonRemovesItself) {
    struct Case {
        const char* name;
        std::function<platform::Component&(GameObject&)> add;
        // A function rather than a stored pointer, because the instance is read again after each
        // step and changes between them.
        std::function<platform::Component*()> instance;
        bool removesObject;
    };
    const Case cases[] = {
        {"GameManager", [](GameObject& g) -> platform::Component& { return g.AddComponent<GameManager>(); },
         [] { return static_cast<platform::Component*>(GameManager::Instance()); }, false},
        {"LevelManager", [](GameObject& g) -> platform::Component& { return g.AddComponent<LevelManager>(); },
         [] { return static_cast<platform::Component*>(LevelManager::Instance()); }, false},
        {"GamePlayManager", [](GameObject& g) -> platform::Component& { return g.AddComponent<GamePlayManager>(); },
         [] { return static_cast<platform::Component*>(GamePlayManager::Instance()); }, true},
        {"SpawnManager", [](GameObject& g) -> platform::Component& { return g.AddComponent<SpawnManager>(); },
         [] { return static_cast<platform::Component*>(SpawnManager::Instance()); }, true},
        {"UpgradeManager", [](GameObject& g) -> platform::Component& { return g.AddComponent<UpgradeManager>(); },
         [] { return static_cast<platform::Component*>(UpgradeManager::Instance()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one row only, so the managers of one row are gone before the next begins.
        platform::EngineContext local;
        GameObject& first = GameObject::Create("First");
        platform::Component& kept = c.add(first);
        GameObject& second = GameObject::Create("Second");
        second.AddComponent<SpawnProbe>();  // something else on the object
        // These references turn false once their target is destroyed, which lets the test tell a
        // removed component from a removed object without touching freed memory.
        platform::Ref<platform::Component> duplicate(&c.add(second));
        platform::Ref<GameObject> secondRef(&second);
        // Gives the duplicate's removal a frame to take effect before the references are read.
        local.RunFrame();
        EXPECT_EQ(c.instance(), &kept);
        EXPECT_FALSE(duplicate);
        EXPECT_EQ(static_cast<bool>(secondRef), !c.removesObject);
        // Once the registered one is gone, the next one to wake takes its place.
        platform::Destroy(&first);
        local.RunFrame();
        EXPECT_EQ(c.instance(), nullptr);
        GameObject& third = GameObject::Create("Third");
        platform::Component& next = c.add(third);
        // No frame runs in between: a manager registers itself while it is being added.
        EXPECT_EQ(c.instance(), &next);
    }
}

TEST_F(GameFlowTest, GameManagerSetsUpTheApplicationOncePerRun) {
    // Starts from settings other than the expected ones, so 60 frames and NeverSleep can only come
    // from the manager.
    platform::Application::SetTargetFrameRate(-1);
    platform::Application::SetSleepTimeout(platform::SleepTimeout::SystemSetting);
    platform::SceneManager::RegisterScene(
        "GameScene", [](platform::Scene&) { GameObject::Create("GameManager").AddComponent<GameManager>(); });
    // Builds the scene at once, so the instance can be read on the next line; the LoadScene call
    // further down needs frames to run.
    platform::EngineContext::Current().scene().LoadNow("GameScene");
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(platform::Application::targetFrameRate(), 60);
    EXPECT_EQ(platform::Application::sleepTimeout(), platform::SleepTimeout::NeverSleep);
    EXPECT_TRUE(platform::GameAnalytics::IsInitialized());

    platform::SceneManager::LoadScene("GameScene");
    ctx.RunFrames(2);
    // The survivor is still the instance; the reloaded copy removed only its component.
    EXPECT_EQ(GameManager::Instance(), first);
    int managers = 0, objects = 0;
    for (auto& go : ctx.scene().objects()) {
        if (go->name() != "GameManager") continue;
        ++objects;
        managers += go->GetComponent<GameManager>() != nullptr;
    }
    // One object outlived the reload and one came with the new scene, but only the first still has
    // its component. The single initialize row shows that the second copy did not set up analytics
    // again.
    EXPECT_EQ(objects, 2);
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"initialize"}));
}

TEST_F(GameFlowTest, MapRecordsStoreWhetherTheirMapIsOpen) {
    struct Case {
        int mapLevel;
        std::vector<bool> open;  // maps 0..3
    };
    // A map is open when its index is not above the map level: level 2 opens maps 0, 1 and 2 and
    // leaves 3 closed.
    const Case cases[] = {{0, {true, false, false, false}}, {2, {true, true, true, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapLevel);
        platform::EngineContext local;
        // Has to come before the maps wake, as each record is worked out from the level at that
        // moment.
        DataManager::SetMapLevel(c.mapLevel);
        std::vector<std::unique_ptr<MapDataScriptable>> data;
        for (int i = 0; i < 4; ++i) {
            data.push_back(std::make_unique<MapDataScriptable>());
            data.back()->Index = i;
            auto& go = GameObject::Create("Map" + std::to_string(i));
            // Adding the component to an active object would wake it before MapData is assigned,
            // so the object is switched off until the record is in place.
            go.SetActive(false);
            go.AddComponent<MapInfo>().MapData = data.back().get();
            go.SetActive(true);  // wakes now
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(data[i]->IsMapUnlock(), c.open[i]) << "map " << i;
            // The fallback of -1 shows that a closed map is really stored as 0 and not just
            // missing.
            EXPECT_EQ(Prefs::GetInt("isMapOpenKey" + std::to_string(i), -1), c.open[i] ? 1 : 0);
        }
    }
}

TEST_F(GameFlowTest, GameStartedRaisesTheEventThenReportsTheLevel) {
    platform::GameAnalytics::Initialize();
    auto& manager = GameObject::Create("GamePlayManager").AddComponent<GamePlayManager>();
    std::vector<std::string> seenAtEvent;
    // Copies the analytics names while the event is being raised. Finding only initialize there
    // proves that the start of the level is reported after the listeners have run.
    auto sub = manager.OnGameStart.Add([&] { seenAtEvent = AnalyticsNames(); });
    manager.GameStarted();
    EXPECT_EQ(seenAtEvent, (std::vector<std::string>{"initialize"}));
    EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"initialize", "Start:Level 0"}));
}

TEST_F(GameFlowTest, LoadMainMenuReportsCountsAndReloadsInOrder) {
    struct Case {
        bool isWin;
        const char* event;
        int levelAfter;
    };
    // The event names the level that was played, 4 in both rows; only a win then moves the stored
    // level on to 5.
    const Case cases[] = {{true, "Complete:Level 4", 5}, {false, "Fail:Level 4", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        platform::EngineContext local;
        platform::GameAnalytics::Initialize();
        DataManager::SetCurrentLevel(4);
        DataManager::SetPlayerPlayCount(7);
        std::vector<std::string> order;
        int builds = 0;
        // Each build notes the level and play count it finds, which shows whether both were stored
        // before the reload. It also makes a new GamePlayManager, as the old scene's goes with it.
        platform::SceneManager::RegisterScene("GameScene", [&](platform::Scene&) {
            ++builds;
            order.push_back("reload level=" + std::to_string(DataManager::CurrentLevel()) +
                            " plays=" + std::to_string(DataManager::PlayerPlayCount()));
            GameObject::Create("GamePlayManager").AddComponent<GamePlayManager>();
        });
        local.scene().LoadNow("GameScene");
        // Drops the entry of the first build, so that only what LoadMainMenu causes is compared.
        order.clear();
        // Notes the latest analytics row at the moment the level changes, so a level stored before
        // the report would show up as a different name.
        auto levelSub = DataManager::OnLevelUpdate.Add([&] {
            auto rows = local.Get<platform::AnalyticsRecorder>().Rows(platform::GameAnalytics::kSink);
            order.push_back("level stored after " + rows.back().name);
        });
        GamePlayManager::Instance()->LoadMainMenu(c.isWin);
        EXPECT_EQ(builds, 1);  // the reload waits for the end of the frame
        local.RunFrame();
        EXPECT_EQ(builds, 2);
        std::vector<std::string> expected;
        // A lost level is not stored again, so no level update is raised and the reload is the
        // only entry. The play count goes from 7 to 8 either way.
        if (c.isWin) expected.push_back(std::string("level stored after ") + c.event);
        expected.push_back("reload level=" + std::to_string(c.levelAfter) + " plays=8");
        EXPECT_EQ(order, expected);
        auto rows = local.Get<platform::AnalyticsRecorder>().Rows(platform::GameAnalytics::kSink);
        EXPECT_EQ(rows.back().name, c.event);
    }
}

TEST_F(GameFlowTest, ConfettiBurstsTwiceHalfASecondApart) {
    auto confetti = MakePrefab("Confetti");
    auto& manager = GameObject::Create("GamePlayManager").AddComponent<GamePlayManager>();
    manager.ConfettiParticleObj = confetti.get();
    ctx.RunFrame();
    const double start = platform::Time::time();
    manager.SetConfettiParticle({3, 1, -2});
    // Runs well past the second burst, so a third one within two seconds would fail the count
    // below.
    ctx.RunSeconds(2.0f);
    ASSERT_EQ(spawned.size(), 2u);
    int placed = 0;
    for (auto& go : ctx.scene().objects()) {
        if (go->name() != "Confetti") continue;
        ++placed;
        EXPECT_NEAR(go->transform().position().x, 3, 1e-5);
        EXPECT_NEAR(go->transform().position().y, 1, 1e-5);
        EXPECT_NEAR(go->transform().position().z, -2, 1e-5);
    }
    EXPECT_EQ(placed, 2);
    EXPECT_NEAR(spawned[0].time - start, 0.0, 1e-6);
    // The second burst can only come on a frame, so it may be up to one frame of 1/60 s off; the
    // first has to come at the moment of the call.
    EXPECT_NEAR(spawned[1].time - spawned[0].time, 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(GameFlowTest, LevelTemplatesRepeatInACycle) {
    auto a = MakePrefab("LevelA"), b = MakePrefab("LevelB"), c = MakePrefab("LevelC");
    auto& manager = GameObject::Create("LevelManager").AddComponent<LevelManager>();
    // The template is the level modulo 3: 7 gives index 1 and 5 gives index 2. For -1 the C++
    // remainder is -1, no valid index, so it has to wrap round to the last template.
    const std::pair<int, const char*> cases[] = {{0, "LevelA"}, {7, "LevelB"}, {5, "LevelC"}, {-1, "LevelC"}};
    manager.Levels = {a.get(), b.get(), c.get()};
    for (auto [level, expected] : cases) {
        SCOPED_TRACE(level);
        // Emptied in each pass, so a size of 1 means that this call built exactly one copy.
        spawned.clear();
        DataManager::SetCurrentLevel(level);
        GameObject* built = manager.Initialize();
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->name(), expected);
        EXPECT_EQ(spawned.size(), 1u);
    }
    manager.Levels.clear();
    platform::LogCapture log;
    // With no templates there is nothing to take a remainder by, so the result is null with an
    // error in the log, not a division by zero.
    EXPECT_EQ(manager.Initialize(), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogType::Error, "no level templates"));
}

}  // namespace
