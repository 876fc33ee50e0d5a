#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace platform {

RoutineScheduler& CurrentRoutineScheduler() { return EngineContext::Current().routines(); }

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    // A nested routine hands control back to the routine awaiting it, unless the chain is being stopped.
    if (p.continuation && p.state && !p.state->stopRequested) {
        p.state->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "routine failed";
    try {
        throw;
    } catch (const std::exception& e) {
        what = std::string("routine failed: ") + e.what();
    } catch (...) {
    }
    Debug::LogException(what);
    // The whole chain stops; the parent does not resume as if the child had succeeded.
    if (state) state->stopRequested = true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : states_)
        if (!s->finished_ && s->root) {
            s->finished_ = true;
            s->root.destroy();
        }
}

RoutineState* RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return nullptr;
    auto st = std::make_unique<RoutineState>();
    RoutineState* s = st.get();
    s->root = h;
    s->current = h;
    s->owner = owner;
    h.promise().state = s;
    states_.push_back(std::move(st));
    if (owner) owner->routines_.push_back(s);
    Resume(s);
    return s->finished_ ? nullptr : s;
}

void RoutineScheduler::Resume(RoutineState* s) {
    s->running = true;
    s->wait = WaitKind::None;
    s->until = nullptr;
    s->current.resume();
    s->running = false;
    if (s->root.done() || s->stopRequested) Finish(s);
}

void RoutineScheduler::Finish(RoutineState* s) {
    if (s->finished_) return;
    s->finished_ = true;
    s->MarkDestroyed();
    if (s->owner) std::erase(s->owner->routines_, s);
    s->owner = nullptr;
    s->until = nullptr;
    // Destroying the root frame destroys the nested routines it was awaiting with it.
    s->root.destroy();
    s->root = {};
    s->current = {};
    // The state itself is freed by the next walk's compaction, so callers may still read it now.
}

void RoutineScheduler::Stop(RoutineState* s) {
    if (!s || s->finished_) return;
    if (s->running) {
        // It is stopping itself (or its owner is being switched off from inside it): finish once it suspends.
        s->stopRequested = true;
        return;
    }
    Finish(s);
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    std::vector<RoutineState*> list = owner->routines_;
    for (RoutineState* s : list) {
        if (s->running) {
            s->stopRequested = true;
            s->owner = nullptr;
            std::erase(owner->routines_, s);
        } else {
            Finish(s);
        }
    }
}

void RoutineScheduler::Suspend(RoutineState* s, WaitKind kind, double seconds, std::function<bool()> until) {
    TimeState& t = EngineContext::Current().time();
    s->wait = kind;
    // Between frames, the coming frame is the next one: a routine started there resumes in it.
    s->suspendedFrame = t.inFrame ? t.frameCount : t.frameCount - 1;
    if (kind == WaitKind::GameSeconds) s->resumeAt = t.time + seconds;
    if (kind == WaitKind::RealSeconds) s->resumeAt = t.realtimeSinceStartup + seconds;
    s->until = std::move(until);
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
    const TimeState& t = EngineContext::Current().time();
    // Nothing resumes in the frame it suspended in, except end-of-frame waits.
    if (t.frameCount <= s.suspendedFrame) return false;
    switch (s.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return t.time + 1e-9 >= s.resumeAt;
        case WaitKind::RealSeconds:
            return t.realtimeSinceStartup + 1e-9 >= s.resumeAt;
        case WaitKind::Until:
            return !s.until || s.until();
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::RunFrameRoutines() {
    ++walking_;
    const std::size_t count = states_.size();  // routines started during the walk run from the next frame
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState* s = states_[i].get();
        if (!s->finished_ && !s->running && Ready(*s)) Resume(s);
    }
    --walking_;
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    ++walking_;
    const std::size_t count = states_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState* s = states_[i].get();
        if (!s->finished_ && !s->running && s->wait == WaitKind::EndOfFrame) Resume(s);
    }
    --walking_;
    Compact();
}

void RoutineScheduler::Compact() {
    if (walking_ != 0) return;
    std::erase_if(states_, [](const std::unique_ptr<RoutineState>& s) { return s->finished_; });
}

std::size_t RoutineScheduler::RunningCount() const {
    std::size_t n = 0;
    for (auto& s : states_) n += !s->finished_;
    return n;
}

}  // namespace platform
