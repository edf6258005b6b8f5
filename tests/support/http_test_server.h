#pragma once

// A real HTTP server on 127.0.0.1 and a free port, for tests of everything that downloads.
// Handlers are registered before Start(); they run on the server's own thread.

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace quillfox::test {

class HttpTestServer {
public:
    HttpTestServer() = default;
    ~HttpTestServer() { Stop(); }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    httplib::Server& server() { return server_; }

    // Binds to a free loopback port and serves in the background.
    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            std::abort();
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }

    void Stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback port that nothing listens on, for "Connection refused".
int ClosedLoopbackPort();

} // namespace quillfox::test
