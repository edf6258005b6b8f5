#include "reading_json.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace quillfox::cli {

namespace {

// Feeds can be large: the object is written piece by piece, each string escaped on its own.
std::string Quoted(std::string_view text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WriteHead(std::ostream& out, const TRssHead& head) {
    out << "{\"encoding\":" << Quoted(head.Encoding) << ",\"rssVersion\":" << Quoted(head.RssVersion)
        << ",\"title\":" << Quoted(head.Title) << ",\"link\":" << Quoted(head.Link)
        << ",\"description\":" << Quoted(head.Description) << ",\"language\":" << Quoted(head.Language)
        << ",\"lastBuildDate\":" << Quoted(head.LastBuildDate) << ",\"copyright\":" << Quoted(head.Copyright)
        << ",\"ttl\":" << head.Ttl << ",\"image\":{\"url\":" << Quoted(head.Image.Url)
        << ",\"title\":" << Quoted(head.Image.Title) << ",\"link\":" << Quoted(head.Image.Link)
        << ",\"description\":" << Quoted(head.Image.Description) << "}}";
}

void WriteItem(std::ostream& out, const TRssItem& item) {
    out << "{\"title\":" << Quoted(item.Title) << ",\"description\":" << Quoted(item.Description)
        << ",\"link\":" << Quoted(item.Link) << ",\"pubDate\":" << Quoted(item.PubDate)
        << ",\"category\":" << Quoted(item.Category) << "}";
}

} // namespace

void WriteReadingJson(std::ostream& out, const FeedReading& reading) {
    out << "{\"stage\":" << Quoted(FeedStageName(reading.stage))
        << ",\"message\":" << Quoted(reading.outcome.message)
        << ",\"box\":" << Quoted(BoxKindName(reading.outcome.box)) << ",\"head\":";
    WriteHead(out, reading.head);
    out << ",\"items\":[";
    if (reading.items) {
        for (std::size_t i = 0; i < reading.items->size(); ++i) {
            if (i > 0)
                out << ",";
            WriteItem(out, (*reading.items)[i]);
        }
    }
    out << "],\"rows\":[";
    for (std::size_t i = 0; i < reading.list.rows.size(); ++i) {
        if (i > 0)
            out << ",";
        out << Quoted(reading.list.rows[i].Caption);
    }
    out << "]}\n";
    out.flush();
}

} // namespace quillfox::cli
