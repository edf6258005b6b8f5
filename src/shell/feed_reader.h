#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

namespace quillfox {

// Runs the reading stages of the feed chain (repair and parse) on threads of their own, so
// that no feed, whatever it costs, keeps the window from answering. Each stage hands its
// result back to this object's thread. A reading the window gives up (another topic, the
// program's end) is asked to stop and runs out on its own thread; what it makes never comes
// back.
class FeedReader final : public QObject {
    Q_OBJECT

public:
    // What a reading hands back: run on this object's thread; empty when the reading stopped.
    using Delivery = std::function<void()>;
    // A reading: runs on a thread of its own with the stop token it is to heed.
    using Reading = std::function<Delivery(std::stop_token)>;

    explicit FeedReader(QObject* parent);
    // Stops every reading still going and waits for it to end.
    ~FeedReader() override;

    // Gives up the reading under way, if any, and starts `reading`; only the last reading
    // started delivers.
    void Start(Reading reading);
    // Gives up the reading under way, if any.
    void Abandon();
    // How many readings have not ended yet, those given up included.
    int Running() const;

private:
    struct Worker {
        std::shared_ptr<std::atomic<bool>> ended;
        std::jthread thread;
    };

    void JoinEnded();

    std::uint64_t current_ = 0; // the reading that may deliver; 0 for none
    std::uint64_t started_ = 0;
    std::vector<Worker> workers_;
};

// Tests hold readings at their start, to see the window while a feed is being read: `hold`
// runs on each reading's thread before the reading, with its stop token. Empty: no hold.
void SetFeedReadingHold(std::function<void(std::stop_token)> hold);

} // namespace quillfox
