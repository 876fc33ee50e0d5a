#pragma once
// An HTTP server on the loopback interface for the sandbox and for tests: it binds 127.0.0.1 on a free port
// chosen by the system (or a preferred one) and serves on a thread of its own until stopped (or destroyed). Handlers
// are registered on server() before Start. It answers each connection once (no keep-alive), so stopping never waits for
// an idle client; handlers that wait should poll stopping().
//
//   platform::LoopbackServer server;
//   server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
//       res.set_content("hi", "text/plain");
//   });
//   server.Start();
//   platform::WebRequest::Get(server.Url("/hello"));
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

// The system's cpp-httplib library is built with TLS support; its header must be read the same way.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

namespace platform {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *server_; }

    // Binds and starts serving; false (logged) when no port could be bound. Starting twice does nothing more.
    bool Start();
    // The same on `preferredPort` when that one is free, else on a port the system chooses.
    bool Start(int preferredPort);
    // Stops serving and waits for the serving thread. Idempotent.
    void Stop();

    bool running() const { return running_.load(); }
    bool stopping() const { return stopping_.load(); }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(std::string_view path = "") const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

}  // namespace platform
