#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// What RepairRssStream made of a body; the numbers are those the feed chain reports.
enum class RepairResult : int {
    Repaired = 0,      // the output lines hold the rebuilt document
    NoStream = 1,      // no body was given
    InvalidFormat = 2, // no complete rss and channel opening
};

// Rebuilds a downloaded feed body line by line into a small regular RSS document: the
// opening up to the channel start tag, the kept channel elements, the channel image and the
// items, each element on a line of its own, with link and url contents in CDATA sections and
// text contents escaped or merged into one CDATA section. The text is handled as bytes; the
// first NUL byte ends it. Lines are appended to `output` only on Repaired; the caller joins
// them with CR LF.
RepairResult RepairRssStream(std::optional<std::string_view> stream, std::vector<std::string>& output);

// The same repair with each output line handed over as soon as it is made, in order, so that
// the rebuilt document never has to exist as a whole. A line is valid only during the call.
using RepairedLineSink = std::function<void(std::string_view line)>;
// Told now and then, while the items are rebuilt, how many leading bytes of the stream the
// repair will not read again, so that a caller can give their memory back early.
using StreamBytesDone = std::function<void(std::size_t bytes)>;
// Told once, before the first line is handed over, how many item blocks the repair rebuilds,
// so that a reader can make room for their records at once.
using ItemBlocksFound = std::function<void(std::size_t count)>;
// `stop` may end the repair before any line it reads (FeedReadingStopped, reading_stop.h).
RepairResult RepairRssStream(std::optional<std::string_view> stream, const RepairedLineSink& output,
                             const StreamBytesDone& bytesDone = {}, const ItemBlocksFound& itemBlocks = {},
                             const std::stop_token& stop = {});

// The output lines joined with CR LF, as the document reader receives them.
std::string JoinRepairedLines(const std::vector<std::string>& lines);

// Every numeric character reference ("&#" up to the next ";", however far) replaced by its
// character in UTF-8, decoding references that replacements produce in turn. Raises
// XmlCharRefError (html_convert.h) for a reference that names no XML character. Stops at the
// first "&#" that no ";" follows.
std::string DecodeCharRefs(std::string_view text);

} // namespace quillfox
