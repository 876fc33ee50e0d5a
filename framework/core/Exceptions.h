#pragma once
// The framework's error policy for programming errors (a null argument, a destroyed ad used again, an unsupported
// request). With "diagnostics/throwExceptions" on (the default) Throw raises the error to the caller; with it off
// it raises WouldThrow, writes "Exception has not been thrown! " and the message to the engine's error log, and
// returns, and the caller then returns without effect:
//
//   if (!ad) { Exceptions::Throw(std::invalid_argument("ad")); return; }
#include <exception>
#include <type_traits>

#include "platform/core/Event.h"

namespace Tessaril {

class Exceptions {
public:
    template <class E>
    static void Throw(const E& error) {
        static_assert(std::is_base_of_v<std::exception, E>, "errors derive from std::exception");
        if (ThrowExceptions()) throw error;
        NotThrown(error);
    }

    // Per engine context; set from the "diagnostics" node when the host starts its services.
    static bool ThrowExceptions();
    static void SetThrowExceptions(bool throwExceptions);

    // Raised (on the calling thread) with every error that was not thrown.
    static platform::Event<const std::exception&>& WouldThrow();

private:
    static void NotThrown(const std::exception& error);
};

}  // namespace Tessaril
