#pragma once

// Stopping a feed reading that nobody waits for any more: the reading chain looks at a stop
// token now and then (at each line of the body, each piece the parser takes, each child of the
// channel) and gives up by throwing FeedReadingStopped. A default stop token never stops.

#include <exception>
#include <stop_token>

namespace quillfox {

class FeedReadingStopped : public std::exception {
public:
    const char* what() const noexcept override { return "The feed reading was stopped."; }
};

inline void StopIfAsked(const std::stop_token& stop) {
    if (stop.stop_requested())
        throw FeedReadingStopped();
}

} // namespace quillfox
