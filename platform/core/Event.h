#pragma once
// Multicast events. `Add` returns a Subscription that removes the listener when it is destroyed, so a listener
// held as a member unsubscribes with its owner. Raising with no listener does nothing; listeners added while
// raising take part from the next raise, listeners removed while raising are not called again.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    Subscription(Subscription&& o) noexcept : remove_(std::exchange(o.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::exchange(o.remove_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (remove_) std::exchange(remove_, nullptr)();
    }
    bool active() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

// Keeps several subscriptions alive together (a behaviour that listens to many events).
class SubscriptionSet {
public:
    void operator+=(Subscription s) { subs_.push_back(std::move(s)); }
    void Clear() { subs_.clear(); }

private:
    std::vector<Subscription> subs_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Add(Handler handler) {
        auto listener = std::make_shared<Listener>(Listener{state_->nextId++, std::move(handler)});
        state_->listeners.push_back(listener);
        std::weak_ptr<State> weak = state_;
        uint64_t id = listener->id;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }

    // Raises the event: every listener present when the raise began and not removed since is called once.
    void Invoke(Args... args) const {
        // Keep the state alive even if a listener destroys the event's owner.
        std::shared_ptr<State> s = state_;
        const std::size_t count = s->listeners.size();
        ++s->raising;
        for (std::size_t i = 0; i < count; ++i) {
            std::shared_ptr<Listener> l = s->listeners[i];
            if (l->id != 0) l->fn(args...);
        }
        if (--s->raising == 0 && s->dirty) s->Compact();
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (auto& l : state_->listeners) n += l->id != 0;
        return n;
    }
    void Clear() {
        for (auto& l : state_->listeners) l->id = 0;
        state_->dirty = true;
        if (state_->raising == 0) state_->Compact();
    }

private:
    struct Listener {
        uint64_t id;  // 0 once removed
        Handler fn;
    };
    struct State {
        std::vector<std::shared_ptr<Listener>> listeners;
        uint64_t nextId = 1;
        int raising = 0;
        bool dirty = false;
        void Remove(uint64_t id) {
            for (auto& l : listeners)
                if (l->id == id) {
                    l->id = 0;
                    dirty = true;
                }
            if (raising == 0) Compact();
        }
        void Compact() {
            std::erase_if(listeners, [](const std::shared_ptr<Listener>& l) { return l->id == 0; });
            dirty = false;
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform
