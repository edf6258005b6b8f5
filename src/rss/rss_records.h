#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillfox {

// One news item of a feed. All text is UTF-8, as the feed wrote it (no date parsing).
struct TRssItem {
    std::string Title;
    std::string Description;
    std::string Link;
    std::string PubDate;
    std::string Category;

    bool operator==(const TRssItem&) const = default;
};

// The channel image.
struct TRssImage {
    std::string Url;
    std::string Title;
    std::string Link;
    std::string Description;

    bool operator==(const TRssImage&) const = default;
};

// The channel information of a feed.
struct TRssHead {
    std::string Encoding;   // named by the XML declaration
    std::string RssVersion; // the rss element's version attribute
    std::string Title;
    std::string Link;
    std::string Description;
    std::string Language;
    std::string LastBuildDate;
    std::string Copyright;
    std::int32_t Ttl = -1; // -1 when absent or not a number
    TRssImage Image;

    bool operator==(const TRssHead&) const = default;
};

// The items of the last feed read, in document order; empty (no list) before the first
// reading and after FreeRssItems.
using RssItemList = std::vector<TRssItem>;
using RssItems = std::optional<RssItemList>;

// Disposes of the records and leaves no list.
inline void FreeRssItems(RssItems& items) { items.reset(); }

} // namespace quillfox
