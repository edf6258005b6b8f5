#pragma once

// The background download of one small file: a thread that drives its own transfer
// (feed/curl_transfer.h) fetches Info.Url into Info.FileName and reports through one flag whether a usable
// file arrived. At its end it runs a completion step on the main thread and waits until that step has
// returned, then tells its owner (again on the main thread) that it has ended.

#include "feed/proxy.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace quillfox {

// What the thread fetches; written by the owner before Start() and only read afterwards.
struct TSrvcInfo {
    std::string Url;      // the address fetched with GET (http or https)
    std::string FileName; // the file that receives the body; created by the thread
    TProxy Proxy;         // the proxy of this request (Autodetect is not looked at)
};

// Hands a call to the main thread, to be run there later from its event loop, in posting
// order. The platform passes a queued Qt call; tests without Qt pass their own queue.
using MainThreadPost = std::function<void(std::function<void()>)>;

// The largest body the thread writes; a longer one fails the download.
inline constexpr std::size_t kMaxSrvcDownloadSize = 1024 * 1024;

class TSrvcThread {
public:
    // Completion step: runs on the main thread while the download thread waits for it, with
    // the result (false as well when a stop was asked for before the step ran). It must not
    // stop or destroy this object; posting work for later is fine.
    using CompletionStep = std::function<void(bool succeeded)>;
    // End notice: runs on the main thread after the download thread has done its work, unless
    // Stop() came first. It may destroy this object.
    using EndNotice = std::function<void()>;

    TSrvcThread(TSrvcInfo info, MainThreadPost post, CompletionStep completion, EndNotice ended);
    // Stops the thread (as Stop()) when it still runs.
    ~TSrvcThread();
    TSrvcThread(const TSrvcThread&) = delete;
    TSrvcThread& operator=(const TSrvcThread&) = delete;

    // The stall limit of the request: how long the connection may stay without any activity
    // (no byte arriving) before the download fails; the program's own (TTransferLimits) unless
    // set. A transfer that keeps sending, however slowly, goes on. Before Start().
    void SetStallTimeout(std::chrono::milliseconds timeout);

    // Starts the download thread, at lower priority than normal when asked. Once only.
    void Start(bool lowerPriority = true);

    // Asks the thread to end; returns at once. A thread asked before Start() does nothing at
    // all: no request, no file, no completion step. Callable from any thread.
    void Terminate();

    // Main thread: asks the thread to end and waits for it, running its completion step here
    // meanwhile (the step then sees false). The running request is aborted within about 10 ms,
    // also while its name lookup hangs (the lookup is left to end by itself), and a partial file
    // is deleted. The end notice does not run afterwards.
    void Stop();

    // The result, as the completion step was told it. Main thread.
    bool Succeeded() const;

    const TSrvcInfo& Info() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace quillfox
