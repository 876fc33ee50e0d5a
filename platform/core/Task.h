#pragma once
// Asynchronous results for framework and engine work. A TaskCompletionSource completes its Task from any thread;
// continuations and awaiting routines always resume on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/Routine.h"

namespace platform {

template <class T>
struct TaskValue {
    using type = T;
};
template <>
struct TaskValue<void> {
    using type = std::monostate;
};

template <class T = void>
class Task {
public:
    using Value = typename TaskValue<T>::type;

    struct State {
        std::optional<Value> value;
        std::vector<std::function<void(const Value&)>> continuations;
    };

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}
    static Task FromResult(Value v) {
        auto s = std::make_shared<State>();
        s->value = std::move(v);
        return Task(s);
    }

    bool valid() const { return static_cast<bool>(state_); }
    bool IsCompleted() const { return state_ && state_->value.has_value(); }
    const Value& Result() const { return *state_->value; }

    // Runs `fn` with the result on the main thread: at once when already completed.
    void Then(std::function<void(const Value&)> fn) const {
        if (IsCompleted())
            fn(*state_->value);
        else
            state_->continuations.push_back(std::move(fn));
    }

    // Inside a routine: `T value = co_await task;`
    struct Awaiter {
        std::shared_ptr<State> s;
        bool await_ready() const noexcept { return !s || s->value.has_value(); }
        void await_suspend(Routine::Handle h) noexcept {
            auto st = s;
            RoutineWaitAwaiter<>{WaitKind::Until, 0, [st] { return st->value.has_value(); }}.await_suspend(h);
        }
        Value await_resume() const { return s ? *s->value : Value{}; }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    std::shared_ptr<State> state_;
};

template <class T = void>
class TaskCompletionSource {
public:
    using Value = typename Task<T>::Value;

    TaskCompletionSource()
        : state_(std::make_shared<typename Task<T>::State>()), context_(EngineContext::TryCurrent()) {}

    Task<T> task() const { return Task<T>(state_); }

    // Completes the task; from another thread the completion is posted to the main thread. A second completion is
    // ignored (false).
    bool SetResult(Value v = Value{}) {
        if (context_ && !context_->IsMainThread()) {
            auto s = state_;
            context_->PostToMainThread([s, v = std::move(v)]() mutable { Complete(*s, std::move(v)); });
            return true;
        }
        return Complete(*state_, std::move(v));
    }

private:
    static bool Complete(typename Task<T>::State& s, Value v) {
        if (s.value) return false;
        s.value = std::move(v);
        auto continuations = std::move(s.continuations);
        for (auto& fn : continuations) fn(*s.value);
        return true;
    }
    std::shared_ptr<typename Task<T>::State> state_;
    EngineContext* context_;
};

}  // namespace platform
