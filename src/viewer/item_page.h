#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The page of one news item: the title as a centred heading, the description as the feed
// delivered it, a "[+]" link to the article and the publication date. Every piece is inserted
// as it comes, without escaping; a piece that is empty leaves out its paragraph (the title's
// paragraph is always there). `language` is the channel's language, written into the head as
// Content-Language when it is not empty. The title and the description read in the direction
// of their own text (right to left for Arabic, Hebrew, Urdu), left-to-right text as ever.
std::string BuildItemPage(std::string_view title, std::string_view description, std::string_view link,
                          std::string_view pubDate, std::string_view language);

// The address against which the item page's relative links resolve: the item's link when it
// is an absolute http or https address, otherwise the channel's link when that is one;
// empty when neither is (the page then has no base address).
std::string ItemPageBaseAddress(std::string_view itemLink, std::string_view channelLink);

} // namespace quillfox
