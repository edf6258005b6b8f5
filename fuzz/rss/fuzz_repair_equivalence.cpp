// Any bytes as a downloaded feed body: the feed repair must give exactly the lines and the
// result of the repair as first written (tests/rss/rss_check_reference.cpp), whose rules it
// keeps while reading each line once.

#include "rss/rss_check.h"
#include "rss_check_reference.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> current;
    std::vector<std::string> reference;
    const quillfox::RepairResult currentResult =
        quillfox::RepairRssStream(body, [&current](std::string_view line) { current.emplace_back(line); });
    const quillfox::RepairResult referenceResult = quillfox::reference_repair::RepairRssStream(
        body, [&reference](std::string_view line) { reference.emplace_back(line); });
    if (currentResult != referenceResult || current != reference)
        __builtin_trap();
    return 0;
}
