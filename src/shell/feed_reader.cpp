#include "shell/feed_reader.h"

#include <QMetaObject>

#include <algorithm>
#include <mutex>
#include <utility>

namespace quillfox {

namespace {

std::mutex holdMutex;
std::function<void(std::stop_token)> readingHold;

void HoldIfAsked(const std::stop_token& stop) {
    std::function<void(std::stop_token)> hold;
    {
        const std::lock_guard<std::mutex> lock(holdMutex);
        hold = readingHold;
    }
    if (hold)
        hold(stop);
}

} // namespace

void SetFeedReadingHold(std::function<void(std::stop_token)> hold) {
    const std::lock_guard<std::mutex> lock(holdMutex);
    readingHold = std::move(hold);
}

FeedReader::FeedReader(QObject* parent) : QObject(parent) { setObjectName("FeedReader"); }

FeedReader::~FeedReader() {
    for (Worker& worker : workers_)
        worker.thread.request_stop();
    workers_.clear(); // each thread is joined as it goes
}

void FeedReader::Start(Reading reading) {
    Abandon();
    JoinEnded();
    const std::uint64_t id = ++started_;
    current_ = id;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([this, id, ended, reading = std::move(reading)](const std::stop_token& stop) {
        HoldIfAsked(stop);
        Delivery delivery = stop.stop_requested() ? Delivery() : reading(stop);
        // A reading given up leaves what it made here, so that the window's thread never
        // spends time on giving its memory back.
        if (delivery && !stop.stop_requested()) {
            // Queued to this object: dropped should it be gone before it runs.
            QMetaObject::invokeMethod(
                this,
                [this, id, delivery = std::move(delivery)] {
                    if (id == current_) {
                        current_ = 0;
                        delivery();
                    }
                },
                Qt::QueuedConnection);
        }
        ended->store(true);
    });
    workers_.push_back({std::move(ended), std::move(thread)});
}

void FeedReader::Abandon() {
    current_ = 0;
    for (Worker& worker : workers_)
        worker.thread.request_stop();
}

int FeedReader::Running() const {
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const Worker& worker) { return !worker.ended->load(); }));
}

void FeedReader::JoinEnded() {
    std::erase_if(workers_, [](const Worker& worker) { return worker.ended->load(); });
}

} // namespace quillfox
