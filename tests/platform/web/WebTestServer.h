#pragma once
// A loopback server with the routes the web suites use, and a frame pump that waits for a condition in real time.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/EngineContext.h"
#include "platform/web/LoopbackServer.h"

namespace platform::test {

// Runs frames until `done` holds or `seconds` of wall-clock time pass; returns whether it held.
inline bool PumpUntil(EngineContext& ctx, const std::function<bool()>& done, double seconds = 5) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ctx.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits in small steps so that stopping the server is never held up by a slow route.
inline void SleepUnlessStopping(const LoopbackServer& server, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!server.stopping() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Routes: /text (plain body with a custom header), /echo (GET or POST: method, header X-Probe and body back),
// /redirect (302 to /text), /slow (answers after 2 s), /stream (chunks every 10 ms for 2 s), /big (256 KiB),
// /missing is not routed (404).
class WebTestServer {
public:
    static constexpr std::size_t kBigSize = 256 * 1024;

    WebTestServer() {
        auto& s = server.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Served-By", "loopback");
            res.set_content("hello", "text/plain");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.get_header_value("X-Probe") + "|" +
                                req.get_header_value("Content-Type") + "|" + req.body,
                            "text/plain");
        };
        s.Get("/echo", echo);
        s.Post("/echo", echo);
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            SleepUnlessStopping(server, 2000);
            res.set_content("late", "text/plain");
        });
        s.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000 * 1000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (server.stopping() || offset >= 200 * 1000) return false;
                                         SleepUnlessStopping(server, 10);
                                         std::string chunk(1000, 'x');
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string body(kBigSize, '\0');
            for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
            res.set_content(body, "video/mp4");
        });
        server.Start();
    }

    LoopbackServer server;
};

}  // namespace platform::test
