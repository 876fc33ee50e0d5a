/*
 * Keeps the throw-or-log switch and the WouldThrow event in one state object per engine context.
 * Throw reads the switch and, when it is off, ends in NotThrown.
 */
#include "framework/core/Exceptions.h"

#include <atomic>
#include <string>

#include "framework/core/ContextLocal.h"
#include "platform/core/Debug.h"

namespace Tessaril {

namespace {
struct ExceptionsState {
    std::atomic<bool> throwExceptions{true};  // read from any thread
    platform::Event<const std::exception&> wouldThrow;
};
}  // namespace

bool Exceptions::ThrowExceptions() {
    // With no state to read, the answer is true, the same default a new ExceptionsState has.
    ExceptionsState* state = ContextLocal<ExceptionsState>::TryGet();
    return state ? state->throwExceptions.load(std::memory_order_relaxed) : true;
}

void Exceptions::SetThrowExceptions(bool throwExceptions) {
    ContextLocal<ExceptionsState>::Get().throwExceptions.store(throwExceptions, std::memory_order_relaxed);
}

platform::Event<const std::exception&>& Exceptions::WouldThrow() {
    return ContextLocal<ExceptionsState>::Get().wouldThrow;
}

void Exceptions::NotThrown(const std::exception& error) {
    // Listeners run before the log line is written, so one that throws prevents it.
    WouldThrow()(error);
    platform::Debug::LogError(std::string("Exception has not been thrown! ") + error.what());
}

}  // namespace Tessaril
