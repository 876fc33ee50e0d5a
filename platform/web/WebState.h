#pragma once
// The web module's per-context state: the worker threads of running transfers. Ending the context cancels every
// transfer and waits for its worker, so no worker outlives the context it reports to.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/web/WebTransfer.h"

namespace platform {

class WebState {
public:
    WebState() = default;
    ~WebState();
    WebState(const WebState&) = delete;
    WebState& operator=(const WebState&) = delete;

    // Runs `work` on a worker thread of its own; `transfer` is cancelled when the context ends.
    void Run(std::shared_ptr<WebTransfer> transfer, std::function<void()> work);
    // Workers still running (finished ones are joined as new ones start).
    std::size_t RunningCount();

private:
    struct Worker {
        std::shared_ptr<WebTransfer> transfer;
        std::shared_ptr<std::atomic<bool>> finished;
        std::thread thread;
    };
    void JoinFinished();

    std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace platform
