// Any bytes as the pattern of a large downloaded feed body: a head, a unit repeated until the
// body is about 2 MB, and a tail. A shape whose reading grows faster than its size (one search
// per opener, one comparison per pair of attributes) costs seconds at that size, so libFuzzer's
// time-out (-timeout, see tools/run-fuzzers.sh) reports it; at the sizes of the other targets it
// would go unseen.

#include "rss/rss_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kBodySize = 2 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    // The first two bytes tell where the unit begins and ends in the rest.
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t a = data[0] % (rest.size() + 1);
    const std::size_t b = data[1] % (rest.size() + 1);
    const std::size_t begin = std::min(a, b);
    const std::size_t end = std::max(a, b);
    if (begin == end)
        return 0;
    const std::string_view unit = rest.substr(begin, end - begin);
    std::string body(rest.substr(0, begin));
    body.reserve(kBodySize + rest.size());
    while (body.size() < kBodySize)
        body.append(unit);
    body.append(rest.substr(end));
    const quillfox::FeedReading reading = quillfox::ReadFeed(std::move(body));
    if (reading.stage == quillfox::FeedStage::Ok && reading.list.rows.size() != reading.items->size())
        __builtin_trap();
    return 0;
}
