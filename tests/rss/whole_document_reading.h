#pragma once

// The channel read while the parser goes (OpenFeedText, LoadFeed) against the same text read as
// one whole document (XmlDocument::Parse, ParseFeed): the two must agree in everything.

#include "rss/rss_reader.h"

#include <sstream>
#include <string>
#include <string_view>

namespace quillfox::test {

// Empty when both readings agree; otherwise what differs.
inline std::string DifferenceFromWholeDocument(std::string_view text) {
    LoadResult streamed = OpenFeedText(text);
    std::optional<XmlDocument> whole = XmlDocument::Parse(text);
    if (streamed.document.has_value() != whole.has_value())
        return "one reading loads the text, the other does not";
    if (!whole)
        return {};
    const ParseResult a = ParseFeed(streamed);
    const ParseResult b = ParseFeed(*whole);
    std::ostringstream difference;
    if (a.outcome.Ok != b.outcome.Ok || a.outcome.Message != b.outcome.Message ||
        a.outcome.Box != b.outcome.Box)
        difference << "outcome: \"" << a.outcome.Message << "\" against \"" << b.outcome.Message << "\"; ";
    if (!(a.head == b.head))
        difference << "channel records differ; ";
    if (a.items != b.items)
        difference << "items: " << (a.items ? a.items->size() : 0) << " against "
                   << (b.items ? b.items->size() : 0) << " (or their fields differ); ";
    if (a.progressTotal != b.progressTotal)
        difference << "progress total: " << a.progressTotal.value_or(-99) << " against "
                   << b.progressTotal.value_or(-99) << "; ";
    return difference.str();
}

} // namespace quillfox::test
