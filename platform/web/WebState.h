#pragma once
// The web module's per-context state: the worker threads of running transfers. Ending the context cancels every
// transfer and waits for its worker, so no worker outlives the context it reports to. It also keeps the host
// aliases of loopback stand-ins: a sandbox server registers its made-up host name, and requests to that host go to
// the server's real loopback origin.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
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

    // Requests to `host` (a name, no port) go to `origin` ("http://127.0.0.1:<port>") from now on, until removed.
    void SetHostAlias(std::string host, std::string origin);
    void RemoveHostAlias(const std::string& host);
    // `url` with its scheme and authority replaced by the alias origin of its host; unchanged without an alias.
    std::string Resolve(const std::string& url);

private:
    struct Worker {
        std::shared_ptr<WebTransfer> transfer;
        std::shared_ptr<std::atomic<bool>> finished;
        std::thread thread;
    };
    void JoinFinished();

    std::mutex mutex_;
    std::vector<Worker> workers_;
    std::map<std::string, std::string, std::less<>> aliases_;
};

}  // namespace platform
