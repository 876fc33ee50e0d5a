#pragma once
// The sandbox stand-in for the Nopa ad server, on the loopback interface; the Nopa client starts it when its
// configured address is the sandbox's (kSandboxHost), and one server per engine context is shared by the
// waterfall source and the impression target.
// Implements: POST /api/queue (a JSON object with a valid "app_id" gets the authored waterfall from
// content/crosspromo/nopa_waterfall.json, "{base}" replaced by the server's address, limited to the asked
// "ad_units"; anything else 400), POST /api/event (recorded; 400 for a body that is not a JSON object),
// GET /creatives/<name> (files of content/crosspromo/creatives, names limited to letters, digits, '.', '_', '-'),
// GET /bundles/<name>.tar (the folder content/crosspromo/bundles/<name> as a tar archive), GET /click/<app>
// (302 to the app's Google Play page), GET /impression/<any> (200, recorded).
// The address stays the same across launches, so the creatives cached under it are used again: the server takes
// kPreferredPort, or the port it had last time (kept in the data folder as kPortFile) when that one was taken.
// Does not: authentication, targeting, frequency capping, install attribution signatures.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/LoopbackServer.h"

namespace platform {
class EngineContext;
}

namespace Tessaril::CrossPromo::Nopa {

class SandboxNopaServer {
public:
    static constexpr const char* kSandboxHost = "nopa.sandbox.invalid";
    static constexpr int kPreferredPort = 47831;
    static constexpr const char* kPortFile = "sandbox_nopa_port";

    // The running server of this engine context, started on first use; null when it cannot start (logged).
    static std::shared_ptr<SandboxNopaServer> Acquire();
    static bool IsSandboxAddress(std::string_view url);

    explicit SandboxNopaServer(std::filesystem::path contentFolder);
    ~SandboxNopaServer();

    bool Start(int preferredPort = 0);
    void Stop();
    // "http://127.0.0.1:<port>" + path.
    std::string Url(std::string_view path = "") const { return server_.Url(path); }
    // A sandbox address with its origin replaced by this server's; other addresses unchanged.
    std::string Rewrite(const std::string& url) const;

    std::vector<std::string> Events() const;
    int QueueRequests() const;

private:
    std::filesystem::path folder_;
    platform::LoopbackServer server_;
    platform::EngineContext* context_ = nullptr;  // whose web state has the sandbox host's alias
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    int queueRequests_ = 0;
};

}  // namespace Tessaril::CrossPromo::Nopa
