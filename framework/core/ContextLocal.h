#pragma once
// Framework state that belongs to one engine context, so that every test starts from fresh state, yet can be
// reached quickly and from worker threads: the state lives in the context, and a process-wide pointer publishes
// the current context's instance for a lock-free read.
//
// Get() creates the state on first use and must be called on the context's main thread; on another thread it
// returns the published state, or a process-wide fallback instance when none is published yet. TryGet() never
// creates. Worker threads must not outlive the context whose state they use.
#include <atomic>

#include "platform/core/EngineContext.h"

namespace Tessaril {

template <class T>
class ContextLocal {
public:
    static T& Get() {
        platform::EngineContext* context = platform::EngineContext::TryCurrent();
        Holder* held = active_.load(std::memory_order_acquire);
        if (held && held->context == context) return held->value;
        if (!context || !context->IsMainThread()) return Fallback();
        Holder& created = context->Get<Holder>();
        active_.store(&created, std::memory_order_release);
        return created.value;
    }

    // The current context's state if it exists and has been published; never creates it.
    static T* TryGet() {
        Holder* held = active_.load(std::memory_order_acquire);
        if (held && held->context == platform::EngineContext::TryCurrent()) return &held->value;
        if (platform::EngineContext* context = platform::EngineContext::TryCurrent();
            context && context->IsMainThread())
            if (Holder* found = context->Find<Holder>()) {
                active_.store(found, std::memory_order_release);
                return &found->value;
            }
        return nullptr;
    }

private:
    struct Holder {
        platform::EngineContext* context = platform::EngineContext::TryCurrent();
        T value;
        ~Holder() {
            Holder* self = this;
            active_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
        }
    };
    // Without an engine context (or on a worker before the main thread made the state): process-wide.
    static T& Fallback() {
        static T value;
        return value;
    }
    static inline std::atomic<Holder*> active_{nullptr};
};

}  // namespace Tessaril
