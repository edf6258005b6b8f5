/*
 * Runs the feed repair over a file or standard input, writing each line as it is delivered; the
 * repair result itself becomes the exit status.
 */
#include "commands.h"
#include "feed_input.h"

#include "rss/rss_check.h"

#include <iostream>

namespace quillfox::cli {

int RunRepair(const Arguments& arguments) {
    if (arguments.size() > 1) {
        std::cerr << "usage: quillfox-feed repair [FILE|-]\n";
        return 2;
    }
    const std::optional<std::string> body = ReadInput(arguments.empty() ? std::string() : arguments[0]);
    bool first = true;
    const RepairResult result = RepairRssStream(body, [&first](std::string_view line) {
        // The break goes before each line but the first, so none is added at the end.
        if (!first)
            std::cout << "\r\n";
        first = false;
        std::cout << line;
    });
    std::cout.flush();
    return static_cast<int>(result);
}

} // namespace quillfox::cli
