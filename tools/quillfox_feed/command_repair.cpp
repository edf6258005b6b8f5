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
    std::vector<std::string> lines;
    RepairResult result;
    {
        const std::optional<std::string> body = ReadInput(arguments.empty() ? std::string() : arguments[0]);
        result =
            body ? RepairRssStream(std::string_view(*body), lines) : RepairRssStream(std::nullopt, lines);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            std::cout << "\r\n";
        std::cout << lines[i];
    }
    std::cout.flush();
    return static_cast<int>(result);
}

} // namespace quillfox::cli
