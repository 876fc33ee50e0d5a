#pragma once
// Calls after a number of real-time seconds, on the main thread, for the Nopa client's retry pauses. Per engine
// context; one frame hook checks the due calls (headless runs advance the simulated real clock per frame).
#include <functional>
#include <vector>

namespace platform {
class EngineContext;
}

namespace Tessaril::CrossPromo {

class RealtimeTimers {
public:
    RealtimeTimers();
    ~RealtimeTimers();

    static RealtimeTimers& Current();
    // Runs `callback` once `seconds` of real time have passed (at the earliest on the next frame).
    void After(float seconds, std::function<void()> callback);
    std::size_t pending() const { return timers_.size(); }

private:
    void Tick();
    struct Timer {
        double due = 0;
        std::function<void()> callback;
    };
    std::vector<Timer> timers_;
    platform::EngineContext* context_;  // the context this state belongs to and dies with
    int hook_ = 0;
};

}  // namespace Tessaril::CrossPromo
