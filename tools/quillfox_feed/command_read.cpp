/*
 * Reads a feed from a file or standard input and prints the outcome as JSON, with status 0 only
 * when the reading reached the Ok stage.
 */
#include "commands.h"
#include "feed_input.h"
#include "reading_json.h"

#include "rss/rss_reader.h"

#include <iostream>

namespace quillfox::cli {

int RunRead(const Arguments& arguments) {
    if (arguments.size() > 1) {
        std::cerr << "usage: quillfox-feed read [FILE|-]\n";
        return 2;
    }
    std::optional<FeedBytes> body = FeedBytes::Open(arguments.empty() ? std::string() : arguments[0]);
    // Input that cannot be opened is passed on as nullopt, so JSON is written then too.
    const FeedReading reading = ReadFeed(body ? std::optional<std::string_view>(body->View()) : std::nullopt,
                                         [&body](std::size_t bytes) {
                                             if (body)
                                                 body->ReleaseBefore(bytes);
                                         });
    WriteReadingJson(std::cout, reading);
    return reading.stage == FeedStage::Ok ? 0 : 1;
}

} // namespace quillfox::cli
