#include "platform/web/WebState.h"

namespace platform {

WebState::~WebState() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers) w.transfer->Cancel();
    for (auto& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void WebState::Run(std::shared_ptr<WebTransfer> transfer, std::function<void()> work) {
    JoinFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    workers_.push_back({std::move(transfer), finished, std::thread([work = std::move(work), finished] {
                            work();
                            finished->store(true);
                        })});
}

std::size_t WebState::RunningCount() {
    JoinFinished();
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void WebState::JoinFinished() {
    std::vector<Worker> done;
    {
        std::lock_guard lock(mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->finished->load()) {
                done.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& w : done) w.thread.join();
}

}  // namespace platform
