/*
 * Loads sample news items from a JSON file and builds an RSS 2.0 text from them for one edition,
 * topic and search phrase. LoadSampleNews fills a list that the caller keeps; BuildSampleFeed only
 * reads that list, so one load serves many requests. An item enters the feed when its topic, its
 * language and the search words all fit. Item texts are already XML and are written as they stand,
 * while captions from the tables are escaped first.
 */
#include "news_service.h"

#include "common/ascii_text.h"
#include "feed/feed_tables.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace quillfox::news {

namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is never replaced again:
    // "&amp;amp;" becomes "&amp;", not "&". `from` must not be empty.
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// Looks for each word of the phrase as a plain substring, so "divid" finds "Dividend". An empty or
// blank phrase has no word that can fail and matches every item.
bool Matches(const TSampleItem& item, std::string_view search) {
    // Searched as a reader sees the text: "&amp;" in the XML text stands for "&".
    const std::string haystack =
        ReplaceAll(AsciiLowerCase(item.Title) + "\n" + AsciiLowerCase(item.Description), "&amp;", "&");
    std::size_t pos = 0;
    while (pos < search.size()) {
        const std::size_t start = search.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos)
            break;
        // After the last word find_first_of gives npos; the minimum turns that into the end of the
        // phrase, which also ends the loop.
        const std::size_t end = std::min(search.find_first_of(" \t", start), search.size());
        if (haystack.find(AsciiLowerCase(search.substr(start, end - start))) == std::string::npos)
            return false;
        pos = end;
    }
    return true;
}

// Edition captions are plain words, but escape them anyway before they go into XML text.
std::string XmlEscape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

bool LoadSampleNews(const std::string& path, std::vector<TSampleItem>& items, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // test catches.
    const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("items") ||
        !document["items"].is_array()) {
        error = path + " is not a sample-news file (a JSON object with an \"items\" list)";
        return false;
    }
    // Emptied only once the document's outline is accepted. A bad entry further on leaves the ones
    // before it in the list, so callers must go by the return value.
    items.clear();
    for (const auto& entry : document["items"]) {
        // The object test comes first because value() throws on other types. A missing key yields
        // the null default, which is not a string, and so is refused like a wrong type.
        if (!entry.is_object() || !entry.value("topic", nlohmann::json()).is_string() ||
            !entry.value("title", nlohmann::json()).is_string()) {
            error = path + ": every item needs a topic and a title";
            return false;
        }
        // An optional key that is missing or not a string becomes empty text; for "lang" that
        // means the item suits every edition.
        auto text = [&](const char* key) {
            const auto found = entry.find(key);
            return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        items.push_back(
            {text("topic"), text("lang"), text("title"), text("link"), text("pubDate"), text("description")});
    }
    return true;
}

std::string EditionLanguage(std::string_view editionCode) {
    const std::size_t underscore = editionCode.find('_');
    // The code is cut at the hyphen or the underscore, whichever comes first. "pt-BR_br" has them
    // at 2 and 5 and gives "pt"; "es_ar" has no hyphen, so npos loses to 2 and gives "es".
    if (underscore != std::string_view::npos)
        return AsciiLowerCase(editionCode.substr(0, std::min(underscore, editionCode.find('-'))));
    if (editionCode == "de" || editionCode == "es" || editionCode == "fr" || editionCode == "it")
        return std::string(editionCode);
    return "en";
}

std::string BuildSampleFeed(const std::vector<TSampleItem>& items, std::string_view editionCode,
                            std::string_view topicCode, std::string_view search) {
    const auto edition = std::find(CountryCodes.begin(), CountryCodes.end(), editionCode);
    const auto topic = std::find(TopicCodes.begin(), TopicCodes.end(), topicCode);
    if (edition == CountryCodes.end() || topic == TopicCodes.end())
        return {};
    // CountryCaptions is read at the position found in CountryCodes, so both tables must keep the
    // same order; the topic tables are tied in the same way.
    const std::string country =
        XmlEscape(CountryCaptions[static_cast<std::size_t>(edition - CountryCodes.begin())]);
    const std::size_t topicIndex = static_cast<std::size_t>(topic - TopicCodes.begin());
    // The topic at index 1 is captioned with the edition's country instead of its table entry, so
    // reordering TopicCodes would move this special case.
    const std::string topicCaption = topicIndex == 1 ? country : XmlEscape(TopicCaptions[topicIndex]);
    const std::string language = EditionLanguage(editionCode);
    const std::string query = "edition=" + std::string(editionCode) + "&topic=" + std::string(topicCode);

    std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n";
    feed += "<title>" + topicCaption + " - Orbis News (" + country + ")</title>\n";
    feed += "<link>http://news.orbis.example/news?" + query + "</link>\n";
    feed += "<description>Orbis News: " + topicCaption + "</description>\n";
    feed += "<language>" + language + "</language>\n";
    // Escaped twice on purpose of the format: an XML parser hands on "&copy;2026", which still
    // needs HTML decoding.
    feed += "<copyright>&amp;copy;2026 Orbis News</copyright>\n";
    feed += "<lastBuildDate>Tue, 15 Dec 2026 00:00:00 GMT</lastBuildDate>\n";
    feed += "<image>\n<title>Orbis News</title>\n<url>http://news.orbis.example/images/logo.gif</url>\n"
            "<link>http://news.orbis.example/news?" +
            query + "</link>\n</image>\n";
    for (const TSampleItem& item : items) {
        if (item.Topic != topicCode || (!item.Language.empty() && item.Language != language) ||
            !Matches(item, search))
            continue;
        // The country name is already escaped, as the title it goes into is XML text.
        feed += "<item>\n<title>" + ReplaceAll(item.Title, "{country}", country) + "</title>\n";
        feed += "<link>" + item.Link + "</link>\n";
        feed += "<guid isPermaLink=\"false\">" + item.Link + "</guid>\n";
        feed += "<category>" + topicCaption + "</category>\n";
        feed += "<pubDate>" + item.PubDate + "</pubDate>\n";
        if (!item.Description.empty())
            feed += "<description>" + ReplaceAll(item.Description, "{country}", country) + "</description>\n";
        feed += "</item>\n";
    }
    feed += "</channel>\n</rss>\n";
    return feed;
}

} // namespace quillfox::news
