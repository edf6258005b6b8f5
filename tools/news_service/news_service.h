#pragma once

// The local news service: answers the feed address format of the Orbis News service with RSS 2.0
// built from a sample-news data file, for demonstrations and tests without any network.

#include <string>
#include <string_view>
#include <vector>

namespace quillfox::news {

struct TSampleItem {
    std::string Topic;    // topic code ("w", "n", ...)
    std::string Language; // empty: every edition; otherwise only editions of that language
    std::string Title;    // XML text as written into the feed
    std::string Link;     // written as it is (raw "&" included, as many real feeds have it)
    std::string PubDate;
    std::string Description; // XML text or a CDATA section; empty: no description element
};

// Reads the data file; on failure returns false with the reason in `error`.
bool LoadSampleNews(const std::string& path, std::vector<TSampleItem>& items, std::string& error);

// The language of an edition code: "es_ar" and "pt-BR_br" give "es" and "pt"; "de", "es", "fr"
// and "it" are their own language; every other code is an English edition.
std::string EditionLanguage(std::string_view editionCode);

// The feed for an edition, a topic and a search phrase (already decoded from the query), or an
// empty text when the edition or topic is unknown. Every blank-separated word of the phrase must
// occur in an item's title or description (ASCII letters compared without case).
std::string BuildSampleFeed(const std::vector<TSampleItem>& items, std::string_view editionCode,
                            std::string_view topicCode, std::string_view search);

} // namespace quillfox::news
