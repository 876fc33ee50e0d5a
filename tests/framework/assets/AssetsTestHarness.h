#pragma once
// One launch for the assets tests: a fresh engine context on a temporary data folder, the configuration document
// (with its "CoreAssets" node) written there, and a loopback resource server that counts the requests it serves.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "framework/assets/AssetsService.h"
#include "framework/core/ConfigTools.h"
#include "framework/core/ThreadUtility.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/web/WebTestServer.h"
#include "support/TempDir.h"

namespace Tessaril::Assets::test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Every file under `dir`, relative to it, sorted.
inline std::vector<std::string> FilesUnder(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(e.path().lexically_relative(dir).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// A loopback resource server: /files/<name> answers with a body naming the file and the Content-Type given in
// the "type" query ("application/octet-stream" by default), counting each request by name.
class ResourceServer : public platform::test::WebTestServer {
public:
    ResourceServer() {
        server.server().Get(R"(/files/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string name = req.matches[1];
            {
                std::lock_guard lock(mutex_);
                ++hits_[name];
            }
            std::string type = req.has_param("type") ? req.get_param_value("type") : "application/octet-stream";
            res.set_content("content of " + name, type.c_str());
        });
    }
    int Hits(const std::string& name) {
        std::lock_guard lock(mutex_);
        return hits_[name];
    }

private:
    std::mutex mutex_;
    std::map<std::string, int> hits_;
};

class AssetsLaunch {
public:
    explicit AssetsLaunch(const fs::path& dataDir, nlohmann::json assetsNode = nlohmann::json::object()) {
        platform::Debug::SetPrintToStderr(false);
        platform::Application::SetDataDirectory(dataDir);
        // Every severity to the engine's log, which the tests capture.
        const nlohmann::json allToConsole = {{"outputType", "Tessaril.FilteredLogger.EngineConsoleOutput"},
                                             {"typeFilter", 7},
                                             {"autogenerateCategories", false}};
        nlohmann::json doc = {{"CoreAssets", std::move(assetsNode)},
                              {"logger",
                               {{"releaseBuildFilterSettings", allToConsole},
                                {"devBuildFilterSettings", allToConsole},
                                {"editorFilterSettings", allToConsole}}}};
        WriteFile(dataDir / "Resources" / "Core" / "config.json", doc.dump(2));
        platform::Resources::SetRoot(dataDir / "Resources");
        ConfigTools::ResetConfigCache();
        // What the frame host does in the program: drain the framework's main-thread queue every frame.
        context.AddHook(platform::FramePhase::MainThreadCallbacks, [] { ThreadUtility::InvokeAwaitingCallbacks(); });
    }

    // Runs frames until `done` holds or a few seconds of real time have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
        return platform::test::PumpUntil(context, done, seconds);
    }

    platform::EngineContext context;
    platform::LogCapture log;
};

// What a download reported: the callbacks in order.
struct Reported {
    std::vector<float> progress;
    std::vector<std::shared_ptr<IAssetFileDownloadRequest>> succeeded, failed;
    bool Ended() const { return !succeeded.empty() || !failed.empty(); }
    int Calls() const { return static_cast<int>(succeeded.size() + failed.size()); }

    IAssetsService::ProgressCallback Progress() {
        return [this](float p) { progress.push_back(p); };
    }
    IAssetsService::Callback Succeeded() {
        return [this](std::shared_ptr<IAssetFileDownloadRequest> r) { succeeded.push_back(std::move(r)); };
    }
    IAssetsService::Callback Failed() {
        return [this](std::shared_ptr<IAssetFileDownloadRequest> r) { failed.push_back(std::move(r)); };
    }
};

}  // namespace Tessaril::Assets::test
