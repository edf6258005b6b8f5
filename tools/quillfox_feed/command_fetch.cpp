#include "commands.h"
#include "fetch_download.h"
#include "reading_json.h"

#include "rss/rss_reader.h"

#include <iostream>

namespace quillfox::cli {

int RunFetch(const Arguments& arguments) {
    FetchOptions options;
    if (const auto error = ParseFetchOptions(arguments, options)) {
        std::cerr << "quillfox-feed: " << *error
                  << "\nusage: quillfox-feed fetch [--edition N] [--topic N] [--search TEXT] [--json]\n";
        return 2;
    }
    std::optional<std::string> body = FetchFeedBody(options, FetchProxySettings(), std::cerr);
    if (!body)
        return 1;

    const FeedReading reading = ReadFeed(std::move(body));
    if (options.Json) {
        WriteReadingJson(std::cout, reading);
    } else {
        // The rows the list shows; a row whose caption could not be made has no item and stays out.
        for (const THeadlineRow& row : reading.list.rows) {
            if (row.Item)
                std::cout << row.Caption << "\n";
        }
        std::cout.flush();
    }
    if (reading.stage != FeedStage::Ok) {
        std::cerr << reading.outcome.Message << std::endl;
        return 1;
    }
    return 0;
}

} // namespace quillfox::cli
