#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillfox {

// Encodes bytes for the feed address's query: a blank becomes "+"; "-", ".", "=", digits and
// ASCII letters stay; every other byte becomes "%XX" in upper-case hexadecimal. Unlike common
// form encoding, "=" stays while "_", "*" and "~" are escaped.
std::string UrlEncodeQuery(std::string_view bytes);

// Fills the "%s" placeholders of a query format in order with the given values; the values are
// copied as they are, never read as formats themselves. Missing values leave "" in place.
std::string FillQueryFormat(std::string_view format, std::initializer_list<std::string_view> values);

// The search text as the feed address carries it: trimmed of blanks and control characters,
// encoded with UrlEncodeQuery and cut to 2048 characters (the cut may fall inside an escape).
std::string PrepareSearchText(std::string_view searchText);

// The feed address for a topic index (0 to 8), an edition index (`SelCountry`, 0 to 30) and the
// UTF-8 text of the search field: FeedBaseUrl followed by FeedQueryFormat filled with the edition
// code, the topic code and the prepared search text. An edition outside the table reads as the
// default edition; a topic outside the table gives an empty text (no request).
std::string BuildFeedUrl(int topicIndex, int countryIndex, std::string_view searchText);

} // namespace quillfox
