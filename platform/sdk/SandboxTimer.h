#pragma once
// The clock of the kit's stand-ins: work due after a number of real seconds, run on the main thread with the
// other main-thread callbacks at the start of the first frame when it is due, in the order it was scheduled.
// Per engine context; work still waiting when the context ends is dropped, as a killed process drops it.
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class EngineContext;

class SandboxTimer {
public:
    SandboxTimer();
    ~SandboxTimer();
    SandboxTimer(const SandboxTimer&) = delete;
    SandboxTimer& operator=(const SandboxTimer&) = delete;

    // `seconds` of real time from now (negative counts as 0).
    static void After(double seconds, std::function<void()> work);
    static std::size_t PendingCount();

private:
    struct Item {
        double dueAt;  // realtimeSinceStartup
        uint64_t order;
        std::function<void()> work;
    };
    void RunDue();

    EngineContext* context_;
    int hook_ = 0;
    uint64_t nextOrder_ = 0;
    std::vector<Item> items_;
};

}  // namespace platform
