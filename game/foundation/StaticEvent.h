#pragma once
// A static multicast event whose listeners live in the current engine context, so "static" events of the game
// (DataManager::OnCurrencyUpdate, ...) keep the static syntax without a process-wide list that outlives a test or
// a context. `Tag` makes each event distinct.
#include <cstddef>
#include <utility>

#include "platform/core/EngineContext.h"
#include "platform/core/Event.h"

namespace dunmere {

template <class Tag, class... Args>
class StaticEvent {
public:
    using Handler = typename platform::Event<Args...>::Handler;

    [[nodiscard]] platform::Subscription Add(Handler handler) const { return Get().Add(std::move(handler)); }
    void Invoke(Args... args) const { Get().Invoke(args...); }
    void operator()(Args... args) const { Get().Invoke(args...); }
    std::size_t ListenerCount() const { return Get().ListenerCount(); }

    platform::Event<Args...>& Get() const { return platform::EngineContext::Current().Get<Holder>().event; }

private:
    struct Holder {
        platform::Event<Args...> event;
    };
};

}  // namespace dunmere
