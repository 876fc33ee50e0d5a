#include "platform/web/LoopbackServer.h"

#include <sys/socket.h>

#include <chrono>

#include "platform/core/Debug.h"

namespace platform {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    // Address reuse only: the library's default also sets SO_REUSEPORT, with which a second process binds the same
    // port and the kernel splits one server's connections between the two.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
    });
    server_->set_keep_alive_max_count(1);
    // A stalled client must not hold a serving thread for long.
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
}

LoopbackServer::~LoopbackServer() { Stop(); }

bool LoopbackServer::Start() { return Start(0); }

bool LoopbackServer::Start(int preferredPort) {
    if (running_.load()) return true;
    stopping_.store(false);
    port_ = preferredPort > 0 && preferredPort < 65536 && server_->bind_to_port("127.0.0.1", preferredPort)
                ? preferredPort
                : server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        Debug::LogError("Loopback server: no port could be bound on 127.0.0.1.");
        port_ = 0;
        return false;
    }
    running_.store(true);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Until the serving loop runs, stop() would be a no-op and a quick Stop would then wait forever.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return true;
}

void LoopbackServer::Stop() {
    if (!running_.load()) return;
    stopping_.store(true);
    server_->stop();
    if (thread_.joinable()) thread_.join();
    running_.store(false);
}

std::string LoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace platform
