/*
 * Supplies what surrounds the cross-promotion service in a test: files on disk, a local server and
 * fakes for the services it depends on. A fixture builds the server first, because its address
 * goes into the configuration that CrossPromoLaunch writes; the service is started afterwards and
 * frames are run until a condition holds. Requests reach the server on its own threads while the
 * test runs frames on another, so replies and recorded requests share one mutex. The consent and
 * adverts fakes return tasks that are already complete, while the assets fake holds each download
 * until the test ends it.
 */
#pragma once
// One launch for the cross-promotion tests: a fresh engine context on a temporary data folder with the
// configuration document and sandbox.json written there, a scriptable loopback Nopa server (queue replies, events,
// creatives, impressions, click redirects), a recording assets service for the queue tests, and small privacy
// services whose answers the test sets.
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "framework/assets/IAssetsService.h"
#include "framework/core/ConfigTools.h"
#include "framework/core/ThreadUtility.h"
#include "framework/privacy/AdvertisingIdentifierStatus.h"
#include "framework/privacy/IAdvertisementsService.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/IConsentService.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/web/WebTestServer.h"
#include "support/TempDir.h"

namespace Tessaril::CrossPromo::test {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed before the function returns and a reader
// started afterwards finds the whole text. An existing file is replaced, which lets a test rewrite
// the configuration in place.
inline void WriteCrossPromoFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A scriptable Nopa server. Queue replies are taken in order (the last repeats); events and impression hits are
// recorded; /files/<name> serves creatives ("type" query: Content-Type); /click/<app> redirects to Google Play.
class ScriptedNopaServer {
public:
    // An empty body sends the status alone, with no content type; a body is sent as JSON whether
    // or not it parses, so malformed text can be scripted too.
    struct Reply {
        int status = 200;
        std::string body;
    };

    // The handlers capture this and run on the server's threads. Each one holds the mutex while it
    // touches the scripted or recorded members.
    ScriptedNopaServer() {
        auto& s = web.server.server();
        s.Post("/api/queue", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // Recorded before a reply is chosen, so a query answered with an error is counted like
            // a successful one. Body and content type are pushed together and keep the same index.
            queueBodies.push_back(req.body);
            queueContentTypes.push_back(req.get_header_value("Content-Type"));
            // With nothing scripted the answer is 204 without a body. The front reply is removed
            // only while another one follows it: after scripting 503 and 200, the first query gets
            // 503, the second 200, and so does every later one.
            Reply r = replies.empty() ? Reply{204, ""} : replies.front();
            if (replies.size() > 1) replies.pop_front();
            res.status = r.status;
            if (!r.body.empty()) res.set_content(r.body, "application/json");
        });
        s.Post("/api/event", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            eventBodies.push_back(req.body);
            res.status = eventStatus;
        });
        s.Get(R"(/files/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string name = req.matches[1];
            std::lock_guard lock(mutex_);
            // Counted before the failure check, so hits on a failing file are counted as well. The
            // name comes from the path alone and does not include the query string.
            ++fileHits[name];
            if (failingFiles.count(name)) {
                res.status = 500;
                return;
            }
            // A request for /files/page.html?type=text/html is recorded as page.html and served as
            // text/html; without the parameter the content type is image/png. The body is plain
            // text in both cases, so it suits code that stores creatives but not code that decodes
            // them.
            std::string type = req.has_param("type") ? req.get_param_value("type") : "image/png";
            res.set_content("creative " + name, type.c_str());
        });
        s.Get(R"(/imp/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++impressionHits[req.matches[1]];
            res.status = impressionStatus;
        });
        s.Get(R"(/click/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++clickHits;
            res.set_redirect(redirectTarget.empty()
                                 ? "https://play.google.com/store/apps/details?id=" + std::string(req.matches[1])
                                 : redirectTarget,
                             302);
        });
    }

    std::string Url(const std::string& path) const { return web.server.Url(path); }
    // Replaces the replies still waiting instead of adding to them. The recorded requests are
    // kept, so counts carry on across scripts.
    void Script(std::vector<Reply> r) {
        std::lock_guard lock(mutex_);
        replies.assign(r.begin(), r.end());
    }
    // Runs f under the lock and returns its result by value, so a container read this way is a
    // copy that can be examined after the lock is released. The mutex is not recursive: f must not
    // call Read() or Script() on the same server, or it would block on itself.
    template <class F>
    auto Read(F f) {
        std::lock_guard lock(mutex_);
        return f();
    }

    // Guarded by the lock; read through Read().
    std::deque<Reply> replies;
    std::vector<std::string> queueBodies, queueContentTypes, eventBodies;
    std::map<std::string, int> fileHits, impressionHits;
    std::set<std::string> failingFiles;
    // The statuses below apply to every request of their kind until the test changes them; unlike
    // the queue replies, they are not consumed.
    int eventStatus = 204;
    int impressionStatus = 200;
    int clickHits = 0;
    std::string redirectTarget;

    platform::test::WebTestServer web;

private:
    std::mutex mutex_;
};

// The assets service as the download manager sees it: it records each temporary download and lets the test end
// it; everything else is outside these tests and answers empty.
class RecordingAssetsService : public Assets::IAssetsService {
public:
    // The callbacks are kept here until Complete() calls one of them. A download that the test
    // does not end stays open, which is how a slow transfer is represented.
    struct Pending {
        std::string url;
        Callback succeeded, failed;
    };
    // A finished download, in success or failure. It reports done from the start, because
    // Complete() creates it at the moment the download ends. Success goes with status 0 and an
    // empty error, failure with 500 and an error text.
    struct Done : Assets::IAssetFileDownloadRequest {
        std::string url;
        fs::path path;
        bool ok = true;
        bool IsDone() const override { return true; }
        bool IsSuccessful() const override { return ok; }
        int32_t StatusCode() const override { return ok ? 0 : 500; }
        std::string Error() const override { return ok ? "" : "Unknown server error."; }
        fs::path DestinationPath() const override { return path; }
        std::string DownloadedFileLocation() const override { return path.filename().string(); }
        std::string FileUrl() const override { return url; }
    };

    // Entries leave this list when they are completed, whereas the list below keeps its entries,
    // so a URL asked for twice remains visible there.
    std::vector<Pending> pending;
    std::vector<std::string> requested;  // every URL asked for, in order

    // Ends the download of `url` (the first pending one); false when none is pending.
    bool Complete(const std::string& url, bool ok = true) {
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->url == url) {
                // The entry is taken out of the list before its callback runs. The callback may
                // ask for another download, which appends to the same vector and would invalidate
                // both the iterator and a reference to the entry.
                Pending p = std::move(*it);
                pending.erase(it);
                auto r = std::make_shared<Done>();
                r->url = url;
                r->ok = ok;
                // The name is derived from the URL, so the same URL gives the same path within a
                // run. No file is written there: a test using this fake can compare paths but not
                // open them.
                r->path = fs::path("/cache/Temp") / (std::to_string(std::hash<std::string>{}(url)) + ".png");
                (ok ? p.succeeded : p.failed)(r);
                return true;
            }
        return false;
    }

    // Reports nothing back by itself and drops the progress callback, so the caller stays in its
    // downloading state until Complete() is called for the URL. The URL is copied because the view
    // may not outlive the call.
    void DownloadTemporaryResource(std::string_view url, uint32_t, ProgressCallback, Callback succeeded,
                                   Callback failed) override {
        requested.emplace_back(url);
        pending.push_back({std::string(url), std::move(succeeded), std::move(failed)});
    }

    // From here on the queries report nothing cached and nothing in progress, and the requests
    // return null without calling their callbacks. Code that waits for one of those callbacks
    // would wait forever.
    void AddDefaultVariant(std::string_view) override {}
    std::vector<std::string> GetDefaultVariants() const override { return {}; }
    bool IsDownloadingResource(std::string_view, Variant) override { return false; }
    std::shared_ptr<Assets::IAssetRequest> GetCurrentDownloadRequest(std::string_view, Variant) override { return {}; }
    void CancelDownload(std::string_view, Variant) override {}
    bool IsResourceUpToDate(std::string_view, Variant) override { return false; }
    void DeleteCachedResource(std::string_view, Variant) override {}
    std::shared_ptr<Assets::IAssetRequest> DownloadResource(std::string_view, Variant, ProgressCallback, Callback,
                                                            Callback) override {
        return {};
    }
    bool IsTemporaryResourceUpToDate(std::string_view, uint32_t) override { return false; }
    void DeleteTemporaryResource(std::string_view) override {}
    std::optional<fs::path> GetCachedResourcePath(std::string_view, Variant) override { return {}; }
    std::optional<fs::path> GetCachedTemporaryResourcePath(std::string_view) override { return {}; }
    std::shared_ptr<Assets::TextureRequest> LoadTexture(std::string_view, Variant, RequestCallback,
                                                        RequestCallback) override {
        return {};
    }
    std::shared_ptr<Assets::TextureRequest> LoadTemporaryTexture(std::string_view, uint32_t, RequestCallback,
                                                                 RequestCallback) override {
        return {};
    }
    bool IsBundleUpToDate(std::string_view, Variant) override { return false; }
    void DeleteCachedBundle(std::string_view, Variant) override {}
    std::shared_ptr<Assets::IAssetRequest> DownloadBundle(std::string_view, Variant, ProgressCallback, Callback,
                                                          Callback) override {
        return {};
    }
    std::shared_ptr<Assets::BundleRequest> LoadBundle(std::string_view, Variant, RequestCallback,
                                                      RequestCallback) override {
        return {};
    }
    std::shared_ptr<Assets::BundleRequest> LoadTemporaryBundle(std::string_view, uint32_t, RequestCallback,
                                                               RequestCallback) override {
        return {};
    }
};

// Consent answers held in a map that the test fills. A test can write to the map before the
// service starts, which sets a status without announcing it, or call Answer() later to raise the
// event as well.
class TestConsentService : public Privacy::IConsentService {
public:
    std::map<Privacy::ConsentType, Privacy::ConsentStatus> statuses;
    platform::Event<Privacy::ConsentType, Privacy::ConsentStatus> changed;

    // Sets the status and announces it, as the real service does after the player answered.
    void Answer(Privacy::ConsentType type, Privacy::ConsentStatus status) {
        // Stored before the event is raised, so a handler that asks for the status again already
        // gets the new answer.
        statuses[type] = status;
        changed(type, status);
    }
    platform::Event<Privacy::ConsentType, Privacy::ConsentStatus>& ConsentStatusChanged() override { return changed; }
    Privacy::ConsentStatus GetConsentStatus(Privacy::ConsentType type) override {
        // A type without an entry counts as Unknown, so a test leaves a type out to represent a
        // player who has not been asked. The lookup does not add an entry.
        auto it = statuses.find(type);
        return it == statuses.end() ? Privacy::ConsentStatus::Unknown : it->second;
    }
    // Stores the status silently; handlers of the change event run only through Answer().
    void SetConsentStatus(Privacy::ConsentType type, Privacy::ConsentStatus status) override {
        statuses[type] = status;
    }
    platform::Task<Privacy::ConsentViewResult> AskForConsentAsync(Privacy::ConsentType) override {
        return platform::Task<Privacy::ConsentViewResult>::FromResult({});
    }
    platform::Task<Privacy::ConsentViewResult> OpenConsentManagementAsync() override {
        return platform::Task<Privacy::ConsentViewResult>::FromResult({});
    }
};

// Hands out the advertising identifier in an already completed task and counts the requests. The
// count lets a test prove that the identifier was not read at all, which the sent data alone
// cannot show. The fields are read at each call, so a change applies from the next one.
class TestAdvertsService : public Advertisements::IAdvertisementsService {
public:
    std::string identifier = "5e0c7a5b-1111-4222-8333-944455556666";
    bool supported = true;
    std::string error;
    int calls = 0;
    platform::Task<Advertisements::AdvertisingIdentifierStatusPtr> GetAdvertisingIdentifierStatusAsync() override {
        ++calls;
        return platform::Task<Advertisements::AdvertisingIdentifierStatusPtr>::FromResult(
            std::make_shared<Advertisements::AdvertisingIdentifierStatus>(supported, identifier, error));
    }
};

class TestMetadataService : public ApplicationMetadata::IApplicationMetadataService {
public:
    std::string id = "com.halvane.dunmere";
    std::string StoreApplicationIdentifier() const override { return id; }
    std::string GetPrivacyPolicyUrl() const override { return {}; }
    std::string GetTermsOfServiceUrl() const override { return {}; }
};

// The engine context, data folder, configuration and sandbox file of one test.
class CrossPromoLaunch {
public:
    // The members exist before the body runs, so the temporary folder is there to be written to.
    // The data directory, the configuration and the sandbox file are in place when the constructor
    // returns; the service under test has to be initialized after that to see them. The first two
    // arguments become the CrossPromo and CrossPromo.Nopa sections of the document.
    explicit CrossPromoLaunch(nlohmann::json crossPromoNode, nlohmann::json nopaNode = nlohmann::json::object(),
                              std::vector<std::string> installedPackages = {}) {
        platform::Debug::SetPrintToStderr(false);
        platform::Application::SetDataDirectory(dir.path());
        // The same settings go under all three filter keys below, so the log output a test checks
        // does not depend on which of them the build picks.
        const nlohmann::json allToConsole = {{"outputType", "Tessaril.FilteredLogger.EngineConsoleOutput"},
                                             {"typeFilter", 7},
                                             {"autogenerateCategories", false}};
        nlohmann::json doc = {{"CrossPromo", std::move(crossPromoNode)},
                              {"CrossPromo.Nopa", std::move(nopaNode)},
                              {"CoreAssets", {{"timeout", 2000}}},
                              {"logger",
                               {{"releaseBuildFilterSettings", allToConsole},
                                {"devBuildFilterSettings", allToConsole},
                                {"editorFilterSettings", allToConsole}}}};
        WriteCrossPromoFile(dir.path() / "Resources" / "Core" / "config.json", doc.dump(2));
        WriteCrossPromoFile(dir.path() / "sandbox.json",
                            nlohmann::json{{"device", {{"installedPackages", installedPackages}}}}.dump());
        platform::Resources::SetRoot(dir.path() / "Resources");
        // Drops a document cached by an earlier test, so the next read takes the one just written.
        ConfigTools::ResetConfigCache();
        // Callbacks queued for the main thread are run from this frame phase. Without the hook
        // they would stay queued however many frames a test runs.
        context.AddHook(platform::FramePhase::MainThreadCallbacks, [] { ThreadUtility::InvokeAwaitingCallbacks(); });
    }

    // The result tells whether done became true within the limit. Callers check it, since a
    // timeout does not fail the test by itself.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
        return platform::test::PumpUntil(context, done, seconds);
    }
    // Runs frames for a short wall-clock while, for checking that something does not happen.
    void RunFor(double seconds) {
        platform::test::PumpUntil(
            context, [] { return false; }, seconds);
    }

    // Members are destroyed in reverse order: the context goes before the folder, so its files
    // still exist while the context shuts down.
    platform::test::TempDir dir;
    platform::EngineContext context;
    platform::LogCapture log;
};

}  // namespace Tessaril::CrossPromo::test
