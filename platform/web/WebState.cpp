/*
 * Keeps one thread per transfer and reaps the finished ones whenever Run or RunningCount is
 * called. The same mutex guards the worker list and the host aliases, and threads are joined
 * outside it.
 */
#include "platform/web/WebState.h"

namespace platform {

WebState::~WebState() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // All are cancelled before the first join, so the workers wind down together instead of one
    // after another.
    for (auto& w : workers) w.transfer->Cancel();
    for (auto& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void WebState::Run(std::shared_ptr<WebTransfer> transfer, std::function<void()> work) {
    // Called before locking, since JoinFinished takes the same non-recursive mutex.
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
    // Each of these threads set its flag as its last step, so the join waits only for the thread
    // to exit.
    for (auto& w : done) w.thread.join();
}

}  // namespace platform

namespace platform {

void WebState::SetHostAlias(std::string host, std::string origin) {
    std::lock_guard lock(mutex_);
    aliases_[std::move(host)] = std::move(origin);
}

void WebState::RemoveHostAlias(const std::string& host) {
    std::lock_guard lock(mutex_);
    aliases_.erase(host);
}

std::string WebState::Resolve(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const std::size_t authority = scheme + 3;
    const std::size_t rest = url.find_first_of("/?#", authority);
    std::string_view host =
        std::string_view(url).substr(authority, rest == std::string::npos ? std::string::npos : rest - authority);
    // User information goes before the port is cut, otherwise the colon in "user:pw@host" would
    // leave "user" as the host.
    if (std::size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    if (std::size_t colon = host.find(':'); colon != std::string_view::npos) host = host.substr(0, colon);
    std::lock_guard lock(mutex_);
    auto it = aliases_.find(host);
    if (it == aliases_.end()) return url;
    return it->second + (rest == std::string::npos ? std::string("/") : url.substr(rest));
}

}  // namespace platform
