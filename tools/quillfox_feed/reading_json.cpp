/*
 * Turns a reading into JSON text piece by piece: punctuation and member names go in raw, while
 * string values pass through AppendJsonString for quoting and escaping. The pieces collect in
 * JsonStream's buffer, which goes to the stream in blocks and once more when the JsonStream is
 * destroyed. The nesting lives solely in the order of calls, so commas, brackets and braces have
 * to match across WriteReadingJson, WriteHead and WriteItem.
 */
#include "reading_json.h"

#include "json_text.h"

#include <charconv>
#include <ostream>

namespace quillfox::cli {

namespace {

// Writes the object piece by piece into a buffer that goes to the stream whenever it is
// full, so that no document tree and no copy of the whole output is ever made.
class JsonStream {
public:
    // The extra 4096 bytes let a short piece land on a nearly full buffer without reallocating; a
    // longer one makes the string grow.
    explicit JsonStream(std::ostream& out) : out_(out) { buffer_.reserve(kFlushSize + 4096); }
    JsonStream(const JsonStream&) = delete;
    JsonStream& operator=(const JsonStream&) = delete;
    ~JsonStream() { Flush(); }

    JsonStream& Raw(std::string_view text) {
        buffer_.append(text);
        return FlushIfFull();
    }
    JsonStream& String(std::string_view text) {
        AppendJsonString(buffer_, text);
        return FlushIfFull();
    }
    JsonStream& Number(std::int32_t value) {
        // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
        // It adds no terminating zero, hence the view measured from the end pointer.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return Raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    // The name of a member and its string value, after a comma unless it is the first.
    JsonStream& Member(std::string_view separatorAndName, std::string_view value) {
        // Goes in unescaped, being JSON punctuation and an already quoted name; String then checks
        // the size for both parts.
        buffer_.append(separatorAndName);
        return String(value);
    }

    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;

    JsonStream& FlushIfFull() {
        if (buffer_.size() >= kFlushSize)
            Flush();
        return *this;
    }

    std::ostream& out_;
    std::string buffer_;
};

// The image object is nested in the head, so the last piece closes two objects.
void WriteHead(JsonStream& json, const TRssHead& head) {
    json.Member("{\"encoding\":", head.Encoding)
        .Member(",\"rssVersion\":", head.RssVersion)
        .Member(",\"title\":", head.Title)
        .Member(",\"link\":", head.Link)
        .Member(",\"description\":", head.Description)
        .Member(",\"language\":", head.Language)
        .Member(",\"lastBuildDate\":", head.LastBuildDate)
        .Member(",\"copyright\":", head.Copyright)
        .Raw(",\"ttl\":")
        .Number(head.Ttl)
        .Member(",\"image\":{\"url\":", head.Image.Url)
        .Member(",\"title\":", head.Image.Title)
        .Member(",\"link\":", head.Image.Link)
        .Member(",\"description\":", head.Image.Description)
        .Raw("}}");
}

void WriteItem(JsonStream& json, const TRssItem& item) {
    json.Member("{\"title\":", item.Title)
        .Member(",\"description\":", item.Description)
        .Member(",\"link\":", item.Link)
        .Member(",\"pubDate\":", item.PubDate)
        .Member(",\"category\":", item.Category)
        .Raw("}");
}

} // namespace

void WriteReadingJson(std::ostream& out, const FeedReading& reading) {
    {
        // The inner scope destroys the JsonStream first: its destructor passes on the last partial
        // block, which has to reach the stream before out.flush() below.
        JsonStream json(out);
        json.Member("{\"stage\":", FeedStageName(reading.stage))
            .Member(",\"message\":", reading.outcome.Message)
            .Member(",\"box\":", MessageKindName(reading.outcome.Box))
            .Raw(",\"head\":");
        WriteHead(json, reading.head);
        json.Raw(",\"items\":[");
        // A reading without items still gets the member, as an empty array.
        if (reading.items) {
            for (std::size_t i = 0; i < reading.items->size(); ++i) {
                if (i > 0)
                    json.Raw(",");
                WriteItem(json, (*reading.items)[i]);
            }
        }
        json.Raw("],\"rows\":[");
        for (std::size_t i = 0; i < reading.list.rows.size(); ++i) {
            if (i > 0)
                json.Raw(",");
            json.String(reading.list.rows[i].Caption);
        }
        json.Raw("]}\n");
    }
    out.flush();
}

} // namespace quillfox::cli
