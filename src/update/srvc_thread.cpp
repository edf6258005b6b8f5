#include "update/srvc_thread.h"

#include "common/program_texts.h"
#include "feed/curl_transfer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillfox {

// Shared by the owner and the download thread; kept alive by both and by every call posted to
// the main thread, so that neither side ever reaches freed memory, whichever ends first.
struct TSrvcThread::State {
    TSrvcInfo info;                                                          // read-only once the thread runs
    std::chrono::milliseconds stallTimeout = TTransferLimits{}.StallTimeout; // likewise
    MainThreadPost post;
    CompletionStep completion;
    EndNotice ended;

    std::atomic<bool> terminated{false};

    std::mutex mutex;
    std::condition_variable changed;
    bool completionPending = false; // the thread waits for its completion step
    bool completionDone = false;
    bool completionResult = false;
    bool downloadSucceeded = false; // written by the thread before it asks for the step
    bool workerDone = false;        // the thread has nothing left to do but return

    // Main thread only.
    bool stopped = false;        // Stop() ran: the end notice is not delivered
    bool resultForOwner = false; // what the completion step was told
};

namespace {

using State = TSrvcThread::State;

constexpr int kPollMilliseconds = 10;

// Runs the completion step on the main thread, at most once per request of the thread. The
// thread is released however the step ends.
void ServeCompletion(State& state) {
    bool succeeded = false;
    {
        std::lock_guard lock(state.mutex);
        if (!state.completionPending)
            return;
        state.completionPending = false;
        // A stop asked for before this moment makes the download count as failed, so that a
        // program that is closing never goes on to read the file.
        succeeded = state.downloadSucceeded && !state.terminated.load();
    }
    state.resultForOwner = succeeded;
    struct Release {
        State& state;
        bool succeeded;
        ~Release() {
            {
                std::lock_guard lock(state.mutex);
                state.completionDone = true;
                state.completionResult = succeeded;
            }
            state.changed.notify_all();
        }
    } release{state, succeeded};
    if (state.completion)
        state.completion(succeeded);
}

// The open body file; created on the first byte of the body, never through an existing file or
// link of that name.
struct BodyFile {
    const std::string& path;
    bool& created; // the owner's flag, so that it is known even when the request throws
    int fd = -1;
    std::size_t written = 0;

    ~BodyFile() { Close(); }
    void Close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& file = *static_cast<BodyFile*>(user);
    const std::size_t length = size * count;
    if (file.fd < 0) {
        if (file.created)
            return 0;
        file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file.fd < 0)
            return 0; // a file or link of that name exists: leave it alone and fail
        file.created = true;
    }
    if (length > kMaxSrvcDownloadSize - file.written)
        return 0;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t put = ::write(file.fd, data + done, length - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return 0;
        done += static_cast<std::size_t>(put);
    }
    file.written += length;
    return length;
}

bool IsNonEmptyRegularFile(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

// The request itself. Returns true when it ended without error, with status 200, and the
// file it created holds at least one byte. `created` tells whether this thread made the file.
bool Download(State& state, bool& created) {
    const TSrvcInfo& info = state.info;
    BodyFile file{info.FileName, created};

    TTransferLimits limits;
    limits.MaxBodySize = static_cast<std::int64_t>(kMaxSrvcDownloadSize);
    limits.StallTimeout = state.stallTimeout;
    // The multi handle goes after the transfer, which leaves it first.
    const CurlMultiHandle multi(curl_multi_init());
    CurlTransfer transfer(TTransferRequest{
        .Url = info.Url,
        .Agent = FeedUserAgent(),
        .Headers = {"From: " + ProgramShortName()},
        .Cookie = {},
        .Proxy = info.Proxy,
        .Limits = limits,
    });
    if (!multi || !transfer.Ready())
        return false;
    transfer.OnBody(&WriteBody, &file);
    if (!transfer.Join(multi.get()))
        return false;

    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    auto lastActivity = std::chrono::steady_clock::now();
    for (;;) {
        if (state.terminated.load())
            break; // leaving aborts the request: the handle is removed, the connection closed
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == transfer.Handle())
                    result = message->data.result;
            }
            break;
        }
        int ready = 0;
        curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, &ready);
        const auto now = std::chrono::steady_clock::now();
        if (ready > 0) {
            lastActivity = now; // a byte arrived (or the connection moved on): not stalled
        } else if (now - lastActivity >= transfer.Limits().StallTimeout) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
    }
    transfer.Leave();
    const long status = transfer.ResponseCode();
    file.Close();
    return !state.terminated.load() && result == CURLE_OK && status == 200 && file.created &&
           IsNonEmptyRegularFile(info.FileName);
}

void LowerOwnPriority() {
    const auto self = static_cast<id_t>(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, self);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, self, std::min(current + 5, 19));
}

// Everything the download thread does.
void Run(const std::shared_ptr<State>& state, bool lowerPriority) {
    auto finish = [&state] {
        {
            std::lock_guard lock(state->mutex);
            state->workerDone = true;
        }
        state->changed.notify_all();
        state->post([state] {
            if (!state->stopped && state->ended)
                state->ended();
        });
    };
    if (state->terminated.load()) {
        finish();
        return;
    }
    if (lowerPriority)
        LowerOwnPriority();

    bool created = false;
    bool succeeded = false;
    try {
        succeeded = Download(*state, created);
    } catch (...) {
        succeeded = false; // out of memory while setting up: the download simply failed
    }
    if (!succeeded && created)
        ::unlink(state->info.FileName.c_str());

    bool accepted = false;
    {
        std::lock_guard lock(state->mutex);
        state->completionPending = true;
        state->completionDone = false;
        state->downloadSucceeded = succeeded;
    }
    state->changed.notify_all(); // a waiting Stop() serves the step itself
    state->post([state] { ServeCompletion(*state); });
    {
        std::unique_lock lock(state->mutex);
        state->changed.wait(lock, [&] { return state->completionDone; });
        accepted = state->completionResult;
    }
    // A stop that came after the download finished but before the step ran: the step was told
    // of a failure, so no file may stay behind either.
    if (succeeded && !accepted)
        ::unlink(state->info.FileName.c_str());
    finish();
}

} // namespace

TSrvcThread::TSrvcThread(TSrvcInfo info, MainThreadPost post, CompletionStep completion, EndNotice ended)
    : state_(std::make_shared<State>()) {
    // libcurl's global set-up, on the creating thread before any download thread exists.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    state_->info = std::move(info);
    state_->post = std::move(post);
    state_->completion = std::move(completion);
    state_->ended = std::move(ended);
}

TSrvcThread::~TSrvcThread() {
    Stop();
    curl_global_cleanup();
}

void TSrvcThread::SetStallTimeout(std::chrono::milliseconds timeout) {
    if (!thread_.joinable())
        state_->stallTimeout = timeout;
}

void TSrvcThread::Start(bool lowerPriority) {
    if (thread_.joinable() || state_->stopped)
        return;
    thread_ = std::thread(Run, state_, lowerPriority);
}

void TSrvcThread::Terminate() { state_->terminated.store(true); }

void TSrvcThread::Stop() {
    state_->stopped = true;
    Terminate();
    if (!thread_.joinable())
        return;
    for (;;) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->completionPending || state_->workerDone; });
        if (!state_->completionPending)
            break;
        lock.unlock();
        ServeCompletion(*state_);
    }
    thread_.join();
}

bool TSrvcThread::Succeeded() const { return state_->resultForOwner; }

const TSrvcInfo& TSrvcThread::Info() const { return state_->info; }

} // namespace quillfox
