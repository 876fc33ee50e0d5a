#pragma once
// A callable that produces a message's text on demand: a non-owning reference to the caller's lambda, so passing
// one costs nothing when no output accepts the message.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace Tessaril::FilteredLogger {

class MessageBuilder {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, MessageBuilder> && std::is_invocable_r_v<std::string, F&>)
        MessageBuilder(F&& builder)  // NOLINT: implicit, so a lambda can be passed where a message is expected
        : target_(const_cast<void*>(static_cast<const void*>(std::addressof(builder)))),
          call_([](void* target) -> std::string {
              return std::invoke(*static_cast<std::remove_reference_t<F>*>(target));
          }) {}

    std::string operator()() const { return call_(target_); }

private:
    void* target_;
    std::string (*call_)(void*);
};

}  // namespace Tessaril::FilteredLogger
