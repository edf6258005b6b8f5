// Any bytes as a downloaded feed body: the whole reading chain, and the numeric reference
// decoding of CDATA text, must end in a result, never in a crash, a hang or runaway memory.

#include "rss/html_convert.h"
#include "rss/rss_check.h"
#include "rss/rss_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const quillfox::FeedReading reading = quillfox::ReadFeed(body);
    if (reading.stage == quillfox::FeedStage::Ok && reading.list.rows.size() != reading.items->size())
        __builtin_trap();
    try {
        quillfox::DecodeCharRefs(body);
    } catch (const quillfox::XmlCharRefError&) {
    }
    return 0;
}
