// Any bytes as a headline: one line of plain text or the conversion error, nothing else.

#include "rss/html_convert.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::string plain = quillfox::HtmlToPlainText(text);
        // Every step only removes text or puts a shorter form in its place.
        if (plain.size() > text.size())
            __builtin_trap();
    } catch (const quillfox::XmlCharRefError&) {
    }
    return 0;
}
