#include "platform/core/EngineContext.h"

#include <malloc.h>

#include <atomic>
#include <cassert>
#include <chrono>

#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace platform {

namespace {
EngineContext* g_current = nullptr;

// Scenes create and free objects by the hundred thousand (a load's teardown, the content check). glibc's fast bins
// defer merging freed small blocks to consolidations that walk them all, which made tearing down 100k objects
// take about twice as long; without them each block is merged as it is freed.
[[maybe_unused]] const bool g_allocatorTuned = [] {
#ifdef M_MXFAST
    mallopt(M_MXFAST, 0);
#endif
    return true;
}();
}  // namespace

EngineContext::EngineContext() : EngineContext(Options{}) {}

EngineContext::EngineContext(Options options)
    : options_(options), random_(options.seed), mainThread_(std::this_thread::get_id()), previous_(g_current) {
    g_current = this;
    Random::SetGenerator(&random_);
    time_.deltaTime = options_.fixedDeltaTime;
    time_.unscaledDeltaTime = options_.fixedDeltaTime;
    routines_ = std::make_unique<RoutineScheduler>();
    scene_ = std::make_unique<Scene>();
}

EngineContext::~EngineContext() {
    // Objects first (their OnDestroy may still use modules), then routines, then modules newest first. The scene
    // stays reachable while its objects go: an OnDisable may still ask it to destroy something.
    delete scene_.get();
    (void)scene_.release();
    routines_.reset();
    while (!owned_.empty()) {
        modules_[owned_.back().first] = nullptr;
        owned_.pop_back();
    }
    g_current = previous_;
    Random::SetGenerator(previous_ ? &previous_->random_ : nullptr);
}

std::size_t EngineContext::NextModuleSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

EngineContext& EngineContext::Current() {
    assert(g_current && "no engine context: create a platform::EngineContext first");
    return *g_current;
}

EngineContext* EngineContext::TryCurrent() { return g_current; }

int EngineContext::AddHook(FramePhase phase, std::function<void()> hook) {
    int id = nextHookId_++;
    hooks_[static_cast<int>(phase)].push_back({id, std::make_shared<std::function<void()>>(std::move(hook))});
    return id;
}

void EngineContext::RemoveHook(int id) {
    for (auto& list : hooks_)
        for (auto& h : list)
            if (h.id == id) h.fn.reset();  // compacted when its phase next runs
}

void EngineContext::PostToMainThread(std::function<void()> work) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(work));
}

bool EngineContext::IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

void EngineContext::DrainMainThreadQueue() {
    {
        std::lock_guard lock(queueMutex_);
        draining_.swap(queue_);
    }
    for (auto& work : draining_) work();  // work queued by these runs next frame
    draining_.clear();
}

void EngineContext::RunPhase(FramePhase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i)
        if (std::shared_ptr<std::function<void()>> fn = list[i].fn) (*fn)();
    std::erase_if(list, [](const Hook& h) { return !h.fn; });
}

// One frame, top to bottom. The order is the engine's contract with game code.
void EngineContext::RunFrame() {
    time_.inFrame = true;
    // Results of other threads first, so everything in this frame sees them.
    DrainMainThreadQueue();
    RunPhase(FramePhase::MainThreadCallbacks);
    // Input before any game code reads the joystick or the pointer.
    RunPhase(FramePhase::Input);
    // Trigger contacts of the previous frame's movement: exits, then enters.
    RunPhase(FramePhase::Physics);
    // Start runs before the first Update of a behaviour; behaviours created during Update start next frame.
    scene_->RunPendingStarts();
    RunPhase(FramePhase::PendingStarts);
    scene_->RunUpdate();
    RunPhase(FramePhase::Update);
    // Routines resume after Update, as game code expects of "wait one frame".
    routines_->RunFrameRoutines();
    RunPhase(FramePhase::Routines);
    RunPhase(FramePhase::Tweens);
    // Agents move after game code set their destinations and velocities this frame.
    RunPhase(FramePhase::Navigation);
    // LateUpdate sees this frame's final movement (the camera follows here).
    scene_->RunLateUpdate();
    RunPhase(FramePhase::LateUpdate);
    RunPhase(FramePhase::Render);
    routines_->RunEndOfFrame();
    RunPhase(FramePhase::EndOfFrame);
    // Delete last: nothing in this frame runs on a destroyed object, and a scene load sees a settled frame.
    scene_->RunCleanup();
    RunPhase(FramePhase::Cleanup);

    // Time advances for the next frame.
    float realDelta = options_.fixedDeltaTime;
    if (!options_.headless) {
        using Clock = std::chrono::steady_clock;
        static thread_local Clock::time_point last = Clock::now();
        auto now = Clock::now();
        realDelta = std::chrono::duration<float>(now - last).count();
        last = now;
        if (realDelta > 1.0f / 3.0f) realDelta = 1.0f / 3.0f;  // a stall must not teleport the game
    }
    time_.inFrame = false;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = realDelta;
    time_.deltaTime = realDelta * time_.timeScale;
    time_.unscaledTime += realDelta;
    time_.realtimeSinceStartup += realDelta;
    time_.time += time_.deltaTime;
}

void EngineContext::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) RunFrame();
}

void EngineContext::RunSeconds(float seconds) {
    double target = time_.unscaledTime + seconds;
    do {
        RunFrame();
    } while (time_.unscaledTime + 1e-9 < target);
}

void EngineContext::AdvanceRealTime(double seconds) { time_.realtimeSinceStartup += seconds; }

}  // namespace platform
