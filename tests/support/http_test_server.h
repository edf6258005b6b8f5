#pragma once

// A real HTTP server on 127.0.0.1 and a free port, for tests of everything that downloads.
// Handlers are registered before Start(); they run on the server's own thread.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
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

// Serves at `path` a page that announces `length` bytes, sends the first half and then nothing
// until `release` is set (or 20 s passed), and ends the connection before the page is complete:
// a load that makes progress but does not finish by itself.
inline void ServeHalfPageUntilReleased(httplib::Server& server, const std::string& path, std::size_t length,
                                       const std::atomic<bool>& release) {
    server.Get(path, [length, &release](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(
            length, "text/html",
            [length, &release](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0) {
                    std::string half = "<html><body>slow<!--";
                    half.resize(length / 2, '-');
                    sink.write(half.data(), half.size());
                    return true;
                }
                for (int i = 0; i < 400 && !release; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return false;
            });
    });
}

} // namespace quillfox::test
