#pragma once

// The stages of reading a downloaded feed: load (repair the body and open it as a document),
// parse (fill the channel record and the item records), and the whole chain with the headline
// list. Each stage returns its outcome as a value: success, or the exact text the program
// shows and the kind of box it is shown in.

#include "common/outcome.h"
#include "rss/headline_list.h"
#include "rss/reading_stop.h"
#include "rss/rss_check.h"
#include "rss/rss_records.h"
#include "rss/xml_document.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// The three load failure messages, each followed by the support address.
std::string ProcessingErrorMessage(); // no body
std::string InvalidFormatMessage();   // no rss and channel opening
std::string XmlLoadErrorMessage();    // the repaired text does not parse

// The channel as far as it was read while the document was parsed (see LoadFeed).
struct ChannelReading;

struct LoadResult {
    TOutcome outcome;
    RepairResult repair = RepairResult::NoStream;
    // The open document; set when the stage succeeded. On success the progress bar's position
    // goes back to 0 before the parse stage runs.
    std::optional<XmlDocument> document;
    // The channel's children read while the document was parsed; the parse stage takes it.
    std::shared_ptr<ChannelReading> channelReading;
};

// Repairs the body and opens the repaired text as a document; the channel's children are read
// by the parse stage's rules as the parser ends each of them, and each item is emptied once
// its record is made, so the whole document is never held at once. No body (nullopt) is the case
// of a download that delivered no stream.
// `bytesDone` hears, while the items are repaired, how much of the body is no longer read.
// `stop` may end the reading at any line (FeedReadingStopped, reading_stop.h), here and in
// ParseFeed.
LoadResult LoadFeed(std::optional<std::string_view> body, const StreamBytesDone& bytesDone = {},
                    const std::stop_token& stop = {});
// Opens text that needs no repair as LoadFeed opens the repaired text.
LoadResult OpenFeedText(std::string_view text);

struct ParseResult {
    TOutcome outcome;
    TRssHead head;  // cleared at the start, then filled as far as the reading got
    RssItems items; // a list from the moment the channel was found; what was read stays on failure
    // The channel's child count less one, set once the channel's children are taken.
    std::optional<std::int32_t> progressTotal;
};

// Reads the channel record and the items from an open document. Numeric references inside
// CDATA sections are decoded in the text taken from them. Each item's nodes are freed once its
// record is made, so the document is spent afterwards: the caller closes it in every case; the
// progress bar's position goes back to 0 then.
// For a document that LoadFeed opened, use the overload below: LoadFeed has emptied its items.
ParseResult ParseFeed(XmlDocument& document, const std::stop_token& stop = {});
// The same for a loaded feed, taking what was read while it was parsed; the result is the same
// as that of ParseFeed on the whole document.
ParseResult ParseFeed(LoadResult& loaded, const std::stop_token& stop = {});

enum class FeedStage { Ok, Load, Parse, List };

// Everything the reading chain makes of a downloaded body.
struct FeedReading {
    FeedStage stage = FeedStage::Ok; // Ok, or the stage that failed
    TOutcome outcome;                // of the stage that failed; success otherwise
    RepairResult repair = RepairResult::NoStream;
    TRssHead head;
    RssItems items;
    HeadlineList list; // filled only when the parse stage succeeded
    std::optional<std::int32_t> progressTotal;
};

// Runs load, parse and the headline list on a body, as the main window's chain does. The body
// is released as soon as it is repaired.
FeedReading ReadFeed(std::optional<std::string> body);

// The same on a body the caller holds (a mapped file, for one). `releaseBody` is told now and
// then how many leading bytes of the body are no longer read, and std::string_view::npos once
// the body has been repaired and none of it is read again.
FeedReading ReadFeed(std::optional<std::string_view> body, const StreamBytesDone& releaseBody);

// "ok", "load", "parse", "list".
std::string_view FeedStageName(FeedStage stage);

} // namespace quillfox
