/*
 * Checks the order and timing of behaviour callbacks as objects are created, activated, disabled,
 * destroyed and carried across scene loads. Recorder appends "object.callback" strings to a log
 * reached through a global pointer, and the tests compare that log with an exact sequence after
 * running frames by hand. Creation and activation call Awake and OnEnable at once, while Start and
 * Update need a frame, so where RunFrame stands in a test matters. References made with Ref show
 * when an object is really gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

// The fixture points this at its log during a test; while it is null, Recorder drops its entries.
std::vector<std::string>* g_log = nullptr;

// Records every lifecycle call with its object's name.
class Recorder : public Behaviour {
public:
    bool updates = true;
    // Runs after the "Update" entry is logged, so whatever it causes appears later in the log.
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) {
        if (g_log) g_log->push_back(gameObject().name() + "." + what);
    }
};

// Has no Update of its own, which is what the frame list test below needs.
class Silent : public Behaviour {
public:
    int starts = 0;

protected:
    void Start() override { ++starts; }
};

// Runs a function from its Start.
class StartHook : public Behaviour {
public:
    std::function<void()> onStart;

protected:
    void Start() override {
        if (onStart) onStart();
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // The fixture's log is destroyed before ctx, because members go in reverse order of
    // declaration. Without this reset, callbacks made while the context shuts down would write to
    // a dead vector.
    void TearDown() override { g_log = nullptr; }
    EngineContext ctx;
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
    auto& go = GameObject::Create("A");
    go.AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    ctx.RunFrame();
    ctx.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto& spawner = GameObject::Create("S").AddComponent<Recorder>();
    bool spawned = false;
    spawner.onUpdate = [&](Recorder&) {
        // S updates in both frames; the flag limits it to a single spawn.
        if (!spawned) {
            spawned = true;
            GameObject::Create("B").AddComponent<Recorder>();
        }
    };
    ctx.RunFrame();  // S starts, updates, spawns B (awake + enable now)
    ctx.RunFrame();  // B starts before its first update
    // In the second frame B.Start comes before S.Update, so pending Starts are finished before any
    // Update, even that of an older object.
    EXPECT_EQ(log, (std::vector<std::string>{"S.Awake", "S.OnEnable", "S.Start", "S.Update", "B.Awake", "B.OnEnable",
                                             "B.Start", "S.Update", "B.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisabledBehaviourStartsWhenEnabled) {
    auto& go = GameObject::Create("A");
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>();
    ctx.RunFrame();
    EXPECT_TRUE(log.empty());
    go.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    // Disabled before the first frame in which it could start, so its Start is still owed and
    // comes once it is enabled again.
    r.SetEnabled(false);
    ctx.RunFrame();  // disabled: no Start, no Update
    EXPECT_EQ(log.back(), "A.OnDisable");
    r.SetEnabled(true);
    ctx.RunFrame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndDestroyIsDeferred) {
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C", &parent.transform());
    parent.AddComponent<Recorder>();
    child.AddComponent<Recorder>();
    ctx.RunFrame();
    log.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // Deactivating the parent changes what the child inherits, not the child's own flag.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
    parent.SetActive(true);
    log.clear();

    Ref<GameObject> refChild(child);
    Destroy(parent);
    EXPECT_TRUE(refChild);  // still there until the end of the frame
    ctx.RunFrame();
    EXPECT_FALSE(refChild);
    // The destroyed objects still get their Update in this frame. Afterwards both are disabled
    // before either receives OnDestroy, the parent first each time.
    EXPECT_EQ(log, (std::vector<std::string>{"P.Update", "C.Update", "P.OnDisable", "C.OnDisable", "P.OnDestroy",
                                             "C.OnDestroy"}));
    EXPECT_EQ(ctx.scene().ObjectCount(), 0u);
}

// Pending Starts know their place in the list: behaviours destroyed while waiting (before the frame, or by an
// earlier Start in the same walk) never start, the others start once, and one enabled during the walk starts on
// the next frame.
TEST_F(LifecycleTest, BehavioursDestroyedWhileTheirStartIsPendingNeverStart) {
    // Created first so that its Start opens the walk while those of the other behaviours are still
    // pending.
    auto& first = GameObject::Create("First").AddComponent<StartHook>();
    std::vector<Ref<GameObject>> early;
    // R1 is destroyed before the frame and R2 during it, while R0 and R3 stay. Having survivors on
    // both sides shows that removing entries neither skips nor repeats a neighbour.
    for (int i = 0; i < 4; ++i) {
        auto& go = GameObject::Create("R" + std::to_string(i));
        go.AddComponent<Recorder>();
        early.emplace_back(go);
    }
    auto& victim = GameObject::Create("Victim");
    victim.AddComponent<Recorder>();
    auto& late = GameObject::Create("Late");
    // Inactive before the Recorder is added, so no Start is pending for it when the walk begins.
    late.SetActive(false);
    late.AddComponent<Recorder>();
    first.onStart = [&] {
        DestroyImmediate(&victim);         // later in this walk
        late.SetActive(true);              // enabled during the walk: starts next frame
        DestroyImmediate(early[2].get());  // destroyed by a Start, before its own
    };
    DestroyImmediate(early[1].get());  // destroyed before the frame
    ctx.RunFrame();
    auto starts = [&](const std::string& name) { return std::count(log.begin(), log.end(), name + ".Start"); };
    EXPECT_EQ(starts("R0"), 1);
    EXPECT_EQ(starts("R1"), 0);
    EXPECT_EQ(starts("R2"), 0);
    EXPECT_EQ(starts("R3"), 1);
    EXPECT_EQ(starts("Victim"), 0);
    EXPECT_EQ(starts("Late"), 0);
    // Late gets its Start now, and the count for R0 stays at 1, so a Start that has run is not
    // repeated.
    ctx.RunFrame();
    EXPECT_EQ(starts("Late"), 1);
    EXPECT_EQ(starts("R0"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameSeconds) {
    Ref<GameObject> go(GameObject::Create("A"));
    Destroy(go.get(), 0.5f);
    // The two runs add up to 0.45 and then 0.55 seconds, on either side of the 0.5 delay with room
    // for the length of a frame.
    ctx.RunSeconds(0.45f);
    EXPECT_TRUE(go);
    ctx.RunSeconds(0.1f);
    EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, RefReadsEmptyAfterSceneLoadButKeptObjectsSurvive) {
    ctx.scene().RegisterBuilder("Next", [](Scene&) { GameObject::Create("Fresh").AddComponent<Recorder>(); });
    Ref<GameObject> gone(GameObject::Create("Old"));
    auto& kept = GameObject::Create("Kept");
    KeepAcrossLoads(kept);
    Ref<GameObject> keptRef(kept);
    SceneManager::LoadScene("Next");
    EXPECT_TRUE(gone);  // the load waits for the end of the frame
    ctx.RunFrame();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Next");
    ASSERT_NE(GameObject::Find("Fresh"), nullptr);
    // The builder ran at the end of the previous frame, so Fresh had only been awakened and
    // enabled. This frame adds its Start and first Update.
    ctx.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"Fresh.Awake", "Fresh.OnEnable", "Fresh.Start", "Fresh.Update"}));
}

TEST_F(LifecycleTest, BehaviourWithoutUpdateLeavesTheFrameList) {
    for (int i = 0; i < 50; ++i) GameObject::Create("s").AddComponent<Silent>();
    GameObject::Create("r").AddComponent<Recorder>();
    ctx.RunFrame();
    ctx.RunFrame();
    // Of the 51 behaviours only the Recorder overrides Update, so it alone may remain after two
    // frames.
    EXPECT_EQ(ctx.scene().UpdateListSize(), 1u);
}

TEST_F(LifecycleTest, FindByNameAndPathSkipsInactive) {
    auto& town = GameObject::Create("Town");
    auto& store = GameObject::Create("Store", &town.transform());
    // A bare name finds an object below the root as well; the path in the next check names its
    // parents too.
    EXPECT_EQ(GameObject::Find("Store"), &store);
    EXPECT_EQ(GameObject::Find("Town/Store"), &store);
    store.SetActive(false);
    EXPECT_EQ(GameObject::Find("Store"), nullptr);
    EXPECT_EQ(GameObject::Find("Town/Store"), nullptr);
}

}  // namespace
