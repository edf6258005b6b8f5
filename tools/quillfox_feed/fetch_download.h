#pragma once

// The download half of `quillfox-feed fetch`: options, address, proxy and the HTTP transfer.
// The reading half (repair, parse, captions) joins it in the command itself.

#include "commands.h"
#include "common/outcome.h"
#include "feed/feed_tables.h"
#include "feed/proxy.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace quillfox::cli {

struct FetchOptions {
    int Edition = kDefaultCountry; // index into the edition tables
    int Topic = 8;                 // index into the topic tables; Top Stories unless chosen
    std::string Search;            // the search phrase as typed (UTF-8)
    bool Json = false;             // print the reading's JSON instead of captions
};

// Reads `[--edition N] [--topic N] [--search TEXT] [--json]`. Returns an error text for the user
// when an option is unknown, lacks its value or names an index outside its table.
std::optional<std::string> ParseFetchOptions(const Arguments& arguments, FetchOptions& options);

// The proxy settings of a command-line fetch: the desktop's proxy (DetectSystemProxy), without
// credentials.
TProxy SystemProxySettings();

// The proxy settings the program itself would use: those of its settings file when the file
// exists (the desktop's proxy where the file says Autodetect), otherwise SystemProxySettings.
TProxy FetchProxySettings();

struct TFetchedFeed {
    // Set when the request has ended; a failure holds the exact failure report, or the start
    // failure message.
    TOutcome Outcome = TOutcome::Failure("The request did not end.");
    std::string Body; // the received bytes (also on a failing status)
};

// Downloads one address through HttpCli with the feed User-Agent and the given proxy settings,
// waiting in a local event loop. With `progress` set, writes "downloading... N%" to it as data
// arrive (one line, redrawn). Creates a Qt application object for the call when none exists.
TFetchedFeed DownloadFeed(const std::string& url, const TProxy& proxy, std::ostream* progress);

// The whole download half of the command: address from the options, proxy settings, download
// with progress on standard error when that is a terminal. On failure writes the failure report
// to `errors` and returns nothing; the command then exits with status 1.
std::optional<std::string> FetchFeedBody(const FetchOptions& options, const TProxy& proxy,
                                         std::ostream& errors);

} // namespace quillfox::cli
