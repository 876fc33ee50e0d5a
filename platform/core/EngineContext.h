#pragma once
// The engine's static state in one place: the scene, time, the random generator, per-module state and the frame
// hooks of the modules. A test creates a fresh context and nothing leaks into the next one; the engine's static
// APIs (Time, SceneManager, Prefs, Physics, ...) reach the current context.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace platform {

class Scene;
class RoutineScheduler;

// The fixed frame order. Each module hooks into its phase; RunFrame (EngineContext.cpp) runs them top to bottom.
enum class FramePhase {
    MainThreadCallbacks,  // work queued from other threads
    Input,                // joystick, pointer, keyboard, input timelines
    Physics,              // trigger exits, then enters
    PendingStarts,        // Start of behaviours enabled since the last frame
    Update,
    Routines,  // next-frame, timed and wait-until routines
    Tweens,
    Navigation,  // agents move after game code set their destinations and velocities
    LateUpdate,
    Render,
    EndOfFrame,  // end-of-frame routines
    Cleanup,     // deferred destroys and scene loads
    Count
};

class EngineContext {
public:
    struct Options {
        uint32_t seed = 12345;
        bool headless = true;                 // fixed step and simulated real clock
        float fixedDeltaTime = 1.0f / 60.0f;  // seconds per headless frame, > 0
    };

    EngineContext();
    explicit EngineContext(Options options);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context in use. Creating a context makes it current; destroying it restores the previous one.
    static EngineContext& Current();
    static EngineContext* TryCurrent();

    const Options& options() const { return options_; }
    // Whether frames use the fixed step and the simulated real clock (true) or the wall clock (a window).
    void SetHeadless(bool headless) { options_.headless = headless; }
    TimeState& time() { return time_; }
    Scene& scene() { return *scene_; }
    // False while the context tears its scene down (objects destroyed then go with the scene).
    bool hasScene() const { return scene_ != nullptr; }
    RoutineScheduler& routines() { return *routines_; }
    RandomGenerator& random() { return random_; }

    // Per-context state of a module, created on first use and destroyed with the context (last created, first
    // destroyed, after the scene's objects are gone).
    template <class T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        return Set<T>(std::make_unique<T>());
    }
    template <class T>
    T* Find() {
        const std::size_t slot = ModuleSlot<T>();
        return slot < modules_.size() ? static_cast<T*>(modules_[slot]) : nullptr;
    }
    template <class T>
    T& Set(std::unique_ptr<T> module) {
        T* raw = module.get();
        Remove<T>();
        const std::size_t slot = ModuleSlot<T>();
        if (slot >= modules_.size()) modules_.resize(slot + 1, nullptr);
        modules_[slot] = raw;
        owned_.push_back({slot, std::shared_ptr<void>(std::move(module))});
        return *raw;
    }
    template <class T>
    void Remove() {
        const std::size_t slot = ModuleSlot<T>();
        if (slot < modules_.size()) modules_[slot] = nullptr;
        for (auto it = owned_.begin(); it != owned_.end(); ++it)
            if (it->first == slot) {
                owned_.erase(it);
                break;
            }
    }

    // Adds a hook to a phase; hooks of one phase run in the order they were added. Returns an id for RemoveHook.
    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);

    // Queues work for the start of the next frame; callable from any thread.
    void PostToMainThread(std::function<void()> work);
    bool IsMainThread() const;

    // Runs one frame in the fixed order and advances time.
    void RunFrame();
    // Runs frames until `seconds` of game time have passed (headless; at least one frame).
    void RunSeconds(float seconds);
    void RunFrames(int frames);

    // The real-time clock of headless runs is simulated: advance it without running a frame (tests of real-time
    // waits while game time is paused, for instance).
    void AdvanceRealTime(double seconds);

private:
    void RunPhase(FramePhase phase);
    void DrainMainThreadQueue();

    Options options_;
    TimeState time_;
    RandomGenerator random_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<RoutineScheduler> routines_;
    // Modules by a number each module type draws once per process: looking one up (the many `Current()` calls of
    // a frame) is an index, not a hash of its type.
    static std::size_t NextModuleSlot();
    template <class T>
    static std::size_t ModuleSlot() {
        static const std::size_t slot = NextModuleSlot();
        return slot;
    }
    std::vector<void*> modules_;
    std::vector<std::pair<std::size_t, std::shared_ptr<void>>> owned_;
    struct Hook {
        int id;
        // Shared so that a hook that adds hooks to its own phase (and so grows the list) keeps running safely.
        std::shared_ptr<std::function<void()>> fn;
    };
    std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
    int nextHookId_ = 1;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> draining_;
    std::thread::id mainThread_;
    EngineContext* previous_ = nullptr;
};

}  // namespace platform
