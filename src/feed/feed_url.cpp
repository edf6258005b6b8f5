/*
 * Builds the feed address from two table indexes and the user's search text. The text is trimmed,
 * then encoded, then cut, and goes with the two codes into the query format.
 */
#include "feed/feed_url.h"

#include "common/program_texts.h"
#include "feed/feed_tables.h"

namespace quillfox {

namespace {

// Counts encoded characters, not typed ones: 683 escaped bytes give 2049, so the last escape loses
// a digit.
constexpr std::size_t kMaxSearchLength = 2048;

bool KeptUnchanged(unsigned char byte) {
    return byte == '-' || byte == '.' || byte == '=' || (byte >= '0' && byte <= '9') ||
           (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// Blanks and control characters, as the search field's trimming sees them.
bool Trimmed(unsigned char byte) { return byte <= ' ' || byte == 0x7F; }

} // namespace

std::string UrlEncodeQuery(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Unsigned, because a negative char would make the shift below index outside kHex. The
        // UTF-8 bytes C3 BC become "%C3%BC".
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out += '+';
        } else if (KeptUnchanged(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string FillQueryFormat(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t found = format.find("%s", pos);
        if (found == std::string_view::npos) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, found - pos));
        if (next != values.end())
            out.append(*next++);
        // The search resumes in the format, never in the output, so a "%s" inside a value is not
        // filled again. Surplus values are ignored.
        pos = found + 2;
    }
    return out;
}

std::string PrepareSearchText(std::string_view searchText) {
    std::size_t first = 0;
    std::size_t last = searchText.size();
    // For a text of blanks only, first reaches last, and the result is empty.
    while (first < last && Trimmed(static_cast<unsigned char>(searchText[first])))
        ++first;
    while (last > first && Trimmed(static_cast<unsigned char>(searchText[last - 1])))
        --last;
    std::string encoded = UrlEncodeQuery(searchText.substr(first, last - first));
    if (encoded.size() > kMaxSearchLength)
        encoded.resize(kMaxSearchLength);
    return encoded;
}

std::string BuildFeedUrl(int topicIndex, int countryIndex, std::string_view searchText) {
    // Both indexes must be in range before the casts below, which would turn -1 into a huge
    // subscript.
    if (topicIndex < 0 || topicIndex >= kTopicCount)
        return {};
    countryIndex = KnownCountry(countryIndex);
    const std::string search = PrepareSearchText(searchText);
    return FeedBaseUrl() +
           FillQueryFormat(FeedQueryFormat(), {CountryCodes[static_cast<std::size_t>(countryIndex)],
                                               TopicCodes[static_cast<std::size_t>(topicIndex)], search});
}

} // namespace quillfox
