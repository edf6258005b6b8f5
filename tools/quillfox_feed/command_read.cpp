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
    const FeedReading reading = ReadFeed(ReadInput(arguments.empty() ? std::string() : arguments[0]));
    WriteReadingJson(std::cout, reading);
    return reading.stage == FeedStage::Ok ? 0 : 1;
}

} // namespace quillfox::cli
