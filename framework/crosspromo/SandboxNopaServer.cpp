/*
 * Runs a small HTTP server that answers the ad client's calls from files in a content folder.
 * Acquire finds the context's running server or makes one, whose constructor registers the routes
 * before Start opens the port and points the sandbox host at it. Handlers run on the server's own
 * threads, so the recorded events and the request count are guarded by mutex_. Stop takes the host
 * alias back before it stops the server, and the destructor calls it.
 */
#include "framework/crosspromo/SandboxNopaServer.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/assets/BundleArchive.h"
#include "framework/core/Log.h"
#include "framework/crosspromo/CrossPromoUrls.h"
#include "framework/crosspromo/NopaWire.h"
#include "platform/app/Application.h"
#include "platform/core/EngineContext.h"
#include "platform/web/WebState.h"

namespace Tessaril::CrossPromo::Nopa {

namespace {

struct SandboxNopaState {
    // Weak, so the callers own the server: when the last of them lets go it stops, and the next
    // Acquire starts a new one.
    std::weak_ptr<SandboxNopaServer> server;
};

// A file that can't be opened gives an empty string, which the queue route then fails to parse and
// answers with 500.
std::string ReadSandboxFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool IsSafeCreativeName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..", which would name folders.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    // The unsigned type matters: isalnum is undefined for the negative values a plain char can
    // hold.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

// The match is case-sensitive, so "a.PNG" is sent as a plain byte stream.
const char* CreativeType(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".html") return "text/html";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".gif") return "image/gif";
    if (ext == ".jpg") return "image/jpeg";
    return "application/octet-stream";
}

void ReplaceAllSandbox(std::string& s, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text isn't replaced again. The searched text must not be empty, as that is found at every
    // position.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

std::shared_ptr<SandboxNopaServer> SandboxNopaServer::Acquire() {
    auto& state = platform::EngineContext::Current().Get<SandboxNopaState>();
    if (auto running = state.server.lock()) return running;
    auto server = std::make_shared<SandboxNopaServer>(platform::Application::streamingAssetsPath() / "crosspromo");
    // The last launch's port first (it may have fallen back from the preferred one), then the preferred one.
    int port = kPreferredPort;
    // Without a data folder the path stays empty: the preferred port is tried and nothing is
    // stored.
    const std::filesystem::path portFile = platform::Application::HasDataDirectory()
                                               ? platform::Application::persistentDataPath() / kPortFile
                                               : std::filesystem::path();
    if (!portFile.empty()) {
        std::ifstream in(portFile);
        int stored = 0;
        // A missing, unreadable or out-of-range number leaves the preferred port in place.
        if (in >> stored && stored > 1024 && stored < 65536) port = stored;
    }
    if (!server->Start(port)) return nullptr;
    // Written only when the server got another port than the one tried, so a launch on the usual
    // port leaves the file alone.
    if (!portFile.empty() && server->server_.port() != port)
        std::ofstream(portFile, std::ios::trunc) << server->server_.port();
    // Set after a successful start, so a server that failed to start is never handed to a later
    // caller.
    state.server = server;
    return server;
}

bool SandboxNopaServer::IsSandboxAddress(std::string_view url) { return CrossPromoUrls::Host(url) == kSandboxHost; }

// The handlers capture this and use the members, so they must not run once the object is gone.
SandboxNopaServer::SandboxNopaServer(std::filesystem::path contentFolder) : folder_(std::move(contentFolder)) {
    auto& s = server_.server();
    s.Post("/api/queue", [this](const httplib::Request& req, httplib::Response& res) {
        {
            // The lock ends with this small scope, before the file work below. Refused requests
            // are counted too.
            std::lock_guard lock(mutex_);
            ++queueRequests_;
        }
        nlohmann::json request = nlohmann::json::parse(req.body, nullptr, false);
        // The order of the tests matters: contains needs an object, and get needs a string. A body
        // that doesn't parse becomes a discarded value, which is not an object.
        if (!request.is_object() || !request.contains("app_id") || !request["app_id"].is_string() ||
            !NopaWire::IsValidAppId(request["app_id"].get<std::string>())) {
            res.status = 400;
            res.set_content(R"({"error":"app_id missing or malformed"})", "application/json");
            return;
        }
        // Read again for each request, so an edited waterfall is served without a restart. The
        // address is filled in before parsing and so reaches every field; the parser's last
        // argument allows comments in the file.
        std::string text = ReadSandboxFile(folder_ / "nopa_waterfall.json");
        ReplaceAllSandbox(text, "{base}", server_.Url());
        nlohmann::json waterfall = nlohmann::json::parse(text, nullptr, false, true);
        if (!waterfall.is_object()) {
            res.status = 500;
            return;
        }
        waterfall["app"] = request["app_id"];
        nlohmann::json asked = request.value("ad_units", nlohmann::json::array());
        // Asked units that the file doesn't have are left out: for "rewarded" and "banner" with
        // only "rewarded" authored, the answer holds just that one. A request without "ad_units"
        // gets an empty object.
        nlohmann::json units = nlohmann::json::object();
        if (asked.is_array() && waterfall.contains("ad_units") && waterfall["ad_units"].is_object())
            for (const auto& unit : asked)
                if (unit.is_string() && waterfall["ad_units"].contains(unit.get<std::string>()))
                    units[unit.get<std::string>()] = waterfall["ad_units"][unit.get<std::string>()];
        waterfall["ad_units"] = units;
        res.set_content(waterfall.dump(), "application/json");
    });
    s.Post("/api/event", [this](const httplib::Request& req, httplib::Response& res) {
        if (!nlohmann::json::parse(req.body, nullptr, false).is_object()) {
            res.status = 400;
            return;
        }
        std::lock_guard lock(mutex_);
        // The raw body is kept, in order of arrival.
        events_.push_back(req.body);
        res.status = 204;
    });
    s.Get(R"(/creatives/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        const std::filesystem::path file = folder_ / "creatives" / name;
        std::error_code ec;
        // The name is tested first, so the disk is asked only about names that pass. The error
        // code keeps a failed lookup from throwing.
        if (!IsSafeCreativeName(name) || !std::filesystem::is_regular_file(file, ec)) {
            res.status = 404;
            return;
        }
        res.set_content(ReadSandboxFile(file), CreativeType(file));
    });
    // A content bundle: the folder content/crosspromo/bundles/<name> packed as a tar archive on each request.
    s.Get(R"(/bundles/([A-Za-z0-9_-]+)\.tar)", [this](const httplib::Request& req, httplib::Response& res) {
        // The route's pattern allows neither dots nor slashes, so the name is a single folder
        // below "bundles".
        const std::filesystem::path folder = folder_ / "bundles" / std::string(req.matches[1]);
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            res.status = 404;
            return;
        }
        res.set_content(Assets::BundleArchive::Pack(Assets::BundleArchive::FolderEntries(folder)), "application/x-tar");
    });
    s.Get(R"(/click/([A-Za-z0-9._-]+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect("https://play.google.com/store/apps/details?id=" + std::string(req.matches[1]) +
                             "&referrer=dunmere_crosspromo",
                         302);
    });
    s.Get(R"(/impression/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
}

// mutex_ and events_ are declared after server_ and so are destroyed before it; the server has to
// stop while they still exist.
SandboxNopaServer::~SandboxNopaServer() { Stop(); }

bool SandboxNopaServer::Start(int preferredPort) {
    // A second call keeps the running server and its port, whatever port is asked for.
    if (server_.running()) return true;
    if (!server_.Start(preferredPort)) {
        Log::Error("[nopa] Could not start the sandbox Nopa server.");
        return false;
    }
    Log::InfoFormat("[nopa] Sandbox Nopa server serving at {0}", server_.Url());
    // Configured addresses on the sandbox host (the assets service's resource server) reach this server.
    context_ = &platform::EngineContext::Current();
    context_->Get<platform::WebState>().SetHostAlias(kSandboxHost, server_.Url());
    return true;
}

void SandboxNopaServer::Stop() {
    // context_ is used only after it proves equal to the current context, since the one it was
    // taken from may have ended. Clearing it afterwards makes a second Stop leave the alias alone.
    if (context_ && context_ == platform::EngineContext::TryCurrent())
        if (auto* web = context_->Find<platform::WebState>()) web->RemoveHostAlias(kSandboxHost);
    context_ = nullptr;
    server_.Stop();
}

std::string SandboxNopaServer::Rewrite(const std::string& url) const {
    if (!IsSandboxAddress(url)) return url;
    std::size_t start = url.find("://");
    std::size_t path = url.find_first_of("/?#", start + 3);
    return server_.Url(path == std::string::npos ? "/" : std::string_view(url).substr(path));
}

// Returns a copy made under the lock, as handlers may append while the caller reads.
std::vector<std::string> SandboxNopaServer::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

int SandboxNopaServer::QueueRequests() const {
    std::lock_guard lock(mutex_);
    return queueRequests_;
}

}  // namespace Tessaril::CrossPromo::Nopa
