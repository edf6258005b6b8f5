#pragma once

#include <string>

namespace quillfox {

// The page of one news item: the title as a centred heading, the description as the feed
// delivered it, a "[+]" link to the article and the publication date. Every piece is inserted
// as it comes, without escaping; a piece that is empty leaves out its paragraph (the title's
// paragraph is always there). `language` is the channel's language, written into the head as
// Content-Language when it is not empty.
std::string BuildItemPage(const std::string& title, const std::string& description, const std::string& link,
                          const std::string& pubDate, const std::string& language);

// The address against which the item page's relative links resolve: the item's link when it
// is an absolute http or https address, otherwise the channel's link when that is one;
// empty when neither is (the page then has no base address).
std::string ItemPageBaseAddress(const std::string& itemLink, const std::string& channelLink);

} // namespace quillfox
