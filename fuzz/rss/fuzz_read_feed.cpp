// Any bytes as a downloaded feed body: the whole reading chain, and the numeric reference
// decoding of CDATA text, must end in a result, never in a crash, a hang or runaway memory.
// The channel read while the parser goes must give what the whole document gives, on the
// repaired text and on the bytes as they came.

#include "rss/html_convert.h"
#include "rss/rss_check.h"
#include "rss/rss_reader.h"
#include "whole_document_reading.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const quillfox::FeedReading reading = quillfox::ReadFeed(body);
    if (reading.stage == quillfox::FeedStage::Ok && reading.list.rows.size() != reading.items->size())
        __builtin_trap();
    try {
        quillfox::DecodeCharRefs(body);
    } catch (const quillfox::XmlCharRefError&) {
    }
    std::vector<std::string> lines;
    if (quillfox::RepairRssStream(std::string_view(body), lines) == quillfox::RepairResult::Repaired &&
        !quillfox::test::DifferenceFromWholeDocument(quillfox::JoinRepairedLines(lines)).empty())
        __builtin_trap();
    if (!quillfox::test::DifferenceFromWholeDocument(body).empty())
        __builtin_trap();
    return 0;
}
