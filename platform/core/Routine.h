#pragma once
// Routines: C++20 coroutines started on a behaviour and owned by it.
//   co_await NextFrame{};                 // resume next frame
//   co_await WaitForSeconds{s};           // game seconds (stops while timeScale is 0)
//   co_await WaitForSecondsRealtime{s};   // real seconds
//   co_await WaitForEndOfFrame{};         // after rendering, this frame
//   co_await WaitUntil{[&] { return ready; }};
//   co_await OtherRoutine();              // nested: runs it now, resumes when it finishes
//   co_await task;                        // a Task<T> (see Task.h); yields its result
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class Behaviour;
class RoutineScheduler;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

// One running routine chain (a root routine and the nested routines it awaits). Handles to it are Refs, which
// read empty once the routine has finished or was stopped.
class RoutineState : public Object {
public:
    bool finished() const { return finished_; }

private:
    friend class RoutineScheduler;
    friend class Behaviour;
    friend class Routine;
    template <class P>
    friend struct RoutineWaitAwaiter;
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;  // the innermost routine, the one to resume
    Behaviour* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int64_t suspendedFrame = 0;
    std::function<bool()> until;
    bool running = false;
    bool stopRequested = false;
    bool finished_ = false;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine from another runs it at once inside the same chain.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().continuation = parent;
            child.promise().state = parent.promise().state;
            child.promise().state->current = child;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// The scheduler of the current engine context.
RoutineScheduler& CurrentRoutineScheduler();

// Base of the wait awaitables: records the wait on the chain's state and suspends.
template <class P = Routine::promise_type>
struct RoutineWaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<P> h) noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    RoutineWaitAwaiter<> operator co_await() const { return {WaitKind::NextFrame}; }
};
struct WaitForSeconds {
    float seconds;  // game seconds, >= 0
    RoutineWaitAwaiter<> operator co_await() const { return {WaitKind::GameSeconds, seconds}; }
};
struct WaitForSecondsRealtime {
    float seconds;  // real seconds, >= 0
    RoutineWaitAwaiter<> operator co_await() const { return {WaitKind::RealSeconds, seconds}; }
};
struct WaitForEndOfFrame {
    RoutineWaitAwaiter<> operator co_await() const { return {WaitKind::EndOfFrame}; }
};
// Waits on a predicate, polled once per frame. GCC 12 keeps a second, bitwise copy of each temporary of a co_await
// expression in the routine's frame and destroys both. So these awaitables own nothing in a destructor (the
// predicate lives on the heap from construction until the wait takes it over), and a predicate that owns something
// (a lambda capturing a shared_ptr or a string by value) must be a named local: `auto ready = [p] {...};
// co_await WaitUntil{ready};`. Predicates capturing only references and plain values may be written in place.
template <class F>
constexpr bool kSafeInCoAwait =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
struct RoutineUntilAwaiter {
    std::function<bool()>* predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
class WaitUntil {
public:
    template <class F>
    WaitUntil(F&& predicate) : predicate_(new std::function<bool()>(std::forward<F>(predicate))) {
        static_assert(kSafeInCoAwait<F>, "a predicate that owns its captures must be a named local (see above)");
    }
    WaitUntil(const WaitUntil&) = delete;
    WaitUntil& operator=(const WaitUntil&) = delete;
    RoutineUntilAwaiter operator co_await() const { return {predicate_}; }

private:
    std::function<bool()>* predicate_;
};
class WaitWhile {
public:
    template <class F>
    WaitWhile(F&& predicate)
        : predicate_(new std::function<bool()>([p = std::forward<F>(predicate)]() mutable { return !p(); })) {
        static_assert(kSafeInCoAwait<F>, "a predicate that owns its captures must be a named local (see above)");
    }
    WaitWhile(const WaitWhile&) = delete;
    WaitWhile& operator=(const WaitWhile&) = delete;
    RoutineUntilAwaiter operator co_await() const { return {predicate_}; }

private:
    std::function<bool()>* predicate_;
};

// Drives every running routine of an engine context.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();

    // Takes ownership of `routine`, runs it to its first wait. Null handle when it finished at once.
    RoutineState* Start(Behaviour* owner, Routine routine);
    void Stop(RoutineState* state);
    void StopAll(Behaviour* owner);

    void RunFrameRoutines();  // everything but end-of-frame waits
    void RunEndOfFrame();
    std::size_t RunningCount() const;

    // Called by the wait awaitables.
    void Suspend(RoutineState* state, WaitKind kind, double seconds, std::function<bool()> until);

private:
    void Resume(RoutineState* state);
    void Finish(RoutineState* state);
    bool Ready(const RoutineState& s) const;
    void Compact();

    std::vector<std::unique_ptr<RoutineState>> states_;
    int walking_ = 0;
};

template <class P>
void RoutineWaitAwaiter<P>::await_suspend(std::coroutine_handle<P> h) noexcept {
    RoutineState* s = h.promise().state;
    s->current = h;
    CurrentRoutineScheduler().Suspend(s, kind, seconds, std::move(until));
}

inline void RoutineUntilAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    std::unique_ptr<std::function<bool()>> owned(predicate);
    RoutineWaitAwaiter<>{WaitKind::Until, 0, std::move(*owned)}.await_suspend(h);
}

}  // namespace platform
