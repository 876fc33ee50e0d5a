#pragma once
// A running transfer as its starter sees it: it can be cancelled from any thread, and tells whether its result
// has been delivered.
#include <atomic>

namespace platform {

class WebTransfer {
public:
    // Asks the transfer to stop; it then ends as cancelled unless it has already finished. Any thread.
    void Cancel() { cancelRequested_.store(true); }
    bool IsCancelRequested() const { return cancelRequested_.load(); }
    // Whether the result was handed to the main thread's callback.
    bool IsDone() const { return done_.load(); }
    void MarkDone() { done_.store(true); }
    // The flag Cancel sets, for the worker that polls it.
    const std::atomic<bool>& cancelFlag() const { return cancelRequested_; }

private:
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> done_{false};
};

}  // namespace platform
