/*
 * Gives download tests a server whose answers they can predict and a queue they empty by hand. The
 * server's routes cover a plain file, an error page, an empty body, redirections, a large body and
 * a stalled transfer, and each counts its request before answering. Handlers run on server threads
 * while the test reads the results, so the counters and flags are atomic and the recorded request
 * texts sit behind a mutex. The queue is independent of the server.
 */
#pragma once

// A loopback server with the routes the update-download tests fetch, and a queue that plays
// the main thread's event loop for tests that run without Qt.

#include "support/http_test_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quillfox::test {

// Served by /update.ini and at the end of the /hops chain, so a test can compare a download with
// it byte for byte.
inline const std::string kUpdateFileText =
    "[Signature]\nName=Quillfox\n[Updates]\nBuild=020000\nVersion=2.0\n"
    "Url=https://quillfox.example/get\n";

class UpdateTestServer {
public:
    // Routes are registered before Start(), so no request can arrive ahead of them. The handlers
    // capture this, so the object has to stay in place while the server runs.
    UpdateTestServer() {
        httplib::Server& s = server_.server();
        s.Get("/update.ini", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // Covers the three strings alone; a later request to this route overwrites them.
                std::lock_guard lock(mutex_);
                userAgent_ = request.get_header_value("User-Agent");
                from_ = request.get_header_value("From");
                version_ = request.version;
            }
            ++hits_;
            response.set_content(kUpdateFileText, "text/plain");
        });
        s.Get("/missing", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            response.status = 404;
            response.set_content("<html><body>Not found</body></html>", "text/html");
        });
        s.Get("/empty", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            response.set_content("", "text/plain");
        });
        // A client that follows this adds two hits: one here and one at /update.ini.
        s.Get("/moved", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            response.set_redirect("/update.ini");
        });
        // Never ends by itself, so only the client's own limit on redirections stops it.
        s.Get("/loop", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            response.set_redirect("/loop");
        });
        // N redirections, then the file.
        s.Get(R"(/hops/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            ++hits_;
            // The pattern admits digits only. /hops/2 leads to /hops/1 and /hops/0, which returns
            // the file: two redirections, three hits.
            const int left = std::stoi(request.matches[1]);
            if (left == 0)
                response.set_content(kUpdateFileText, "text/plain");
            else
                response.set_redirect("/hops/" + std::to_string(left - 1));
        });
        s.Get("/big", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            response.set_content(std::string(2 * 1024 * 1024, 'x'), "text/plain");
        });
        // The first bytes at once, the rest only once the test releases it (or gives up).
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            // Announces 1000 bytes but delivers 12, so the client keeps waiting for the rest.
            response.set_content_provider(1000, "text/plain",
                                          [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              if (offset == 0) {
                                                  sink.write("[Signature]\n", 12);
                                                  // Set after the write, so a test that sees the flag
                                                  // knows the first bytes were handed over.
                                                  slowStarted_ = true;
                                                  return true;
                                              }
                                              // Also ends when the client disconnects, so a
                                              // cancelled download does not hold the server
                                              // thread.
                                              while (!released_ && sink.is_writable())
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                              // Breaks the transfer off short of the announced
                                              // length, so it never looks complete.
                                              return false;
                                          });
        });
        server_.Start();
    }
    ~UpdateTestServer() {
        // Must come before Stop(): a /slow handler still waiting would otherwise keep its thread
        // busy while the client stays connected.
        released_ = true;
        server_.Stop();
    }

    std::string Url(const std::string& path) const { return server_.Url(path); }
    int port() const { return server_.port(); }
    int hits() const { return hits_; }
    bool slowStarted() const { return slowStarted_; }
    std::string userAgent() const {
        std::lock_guard lock(mutex_);
        return userAgent_;
    }
    std::string from() const {
        std::lock_guard lock(mutex_);
        return from_;
    }
    std::string version() const {
        std::lock_guard lock(mutex_);
        return version_;
    }

private:
    std::atomic<int> hits_{0};
    // Set only in the destructor, so a stalled transfer lasts as long as the server object or the
    // client's connection.
    std::atomic<bool> released_{false};
    std::atomic<bool> slowStarted_{false};
    mutable std::mutex mutex_;
    std::string userAgent_;
    std::string from_;
    std::string version_;
    HttpTestServer server_; // last: its threads end before the members above go
};

// Stands in for the main thread's event loop: calls are posted from any thread and run, in
// order, on the thread that calls RunPending().
class MainQueue {
public:
    void Post(std::function<void()> call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // The returned function keeps a pointer to this queue, which must outlive every copy of it.
    std::function<void(std::function<void()>)> Poster() {
        return [this](std::function<void()> call) { Post(std::move(call)); };
    }
    // Returns as soon as the queue is empty and does not wait for later calls, so a test has to
    // repeat it until the expected call has arrived.
    void RunPending() {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard lock(mutex_);
                if (calls_.empty())
                    return;
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            // Runs outside the lock, so the call may itself post; what it posts is run in this
            // same loop.
            call();
        }
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};

} // namespace quillfox::test
