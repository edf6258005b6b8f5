// The line-by-line feed repair as first written, kept unchanged as the record of its rules:
// the repair in src/rss must give the same lines for every body (rss_check_equivalence_test).
// It reads each line once per rule and per tag, which is why the program no longer uses it.

#include "rss_check_reference.h"

#include "rss/html_convert.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <span>

namespace quillfox::reference_repair {

namespace detail {
void AppendWithSpace(std::string& accumulated, std::string_view piece);
std::string RepairElementText(std::string_view text);
} // namespace detail

namespace {

using Line = std::string_view;
constexpr auto npos = std::string_view::npos;

constexpr std::array<std::string_view, 7> ChannelTags = {
    "title", "link", "description", "language", "lastBuildDate", "copyright", "TTL"};
constexpr std::array<std::string_view, 5> ItemTags = {"title", "description", "link", "pubDate", "category"};
constexpr std::array<std::string_view, 4> ImageTags = {"url", "title", "link", "description"};
constexpr std::array<std::string_view, 2> CdataTags = {"link", "url"};
constexpr std::array<std::string_view, 4> TextTags = {"title", "description", "category", "copyright"};
constexpr std::array<std::string_view, 5> EscapedChars = {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"};

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";

// Owned text that lines may point into; a deque never moves its elements.
class Arena {
public:
    Line Keep(std::string text) {
        strings_.push_back(std::move(text));
        return strings_.back();
    }

private:
    std::deque<std::string> strings_;
};

// Collects the pieces of a content; a single piece stays a view, several are joined.
class Accumulator {
public:
    void Clear() {
        view_ = {};
        joined_.clear();
        pieces_ = 0;
    }
    void Append(Line piece) {
        if (pieces_ == 0) {
            view_ = piece;
        } else {
            if (pieces_ == 1)
                joined_.assign(view_);
            joined_.append(piece);
        }
        ++pieces_;
    }
    Line Text() const { return pieces_ > 1 ? Line(joined_) : view_; }

private:
    Line view_;
    std::string joined_;
    int pieces_ = 0;
};

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

Line Trim(Line text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool Contains(Line text, Line needle) { return text.find(needle) != npos; }

std::string Concat(std::initializer_list<Line> parts) {
    std::size_t size = 0;
    for (const Line part : parts)
        size += part.size();
    std::string out;
    out.reserve(size);
    for (const Line part : parts)
        out.append(part);
    return out;
}

// Replaces every occurrence left to right, not looking at replaced text again.
void ReplaceAll(std::string& text, Line from, Line to) {
    std::size_t found = text.find(from);
    if (found == npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (found != npos) {
        out.append(text, start, found - start);
        out.append(to);
        start = found + from.size();
        found = text.find(from, start);
    }
    out.append(text, start, npos);
    text = std::move(out);
}

// One replace-all pass per escaped reference, in table order ("&amp;lt;" ends as "<").
std::string Unescape(Line text) {
    std::string out(text);
    constexpr std::array<std::string_view, 5> raw = {"&", "<", ">", "'", "\""};
    for (std::size_t k = 0; k < EscapedChars.size(); ++k)
        ReplaceAll(out, EscapedChars[k], raw[k]);
    return out;
}

void AppendEscaped(std::string& out, Line text) {
    if (text.find_first_of("&<>'\"") == npos) {
        out.append(text);
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '\'':
            out.append("&apos;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default:
            out.push_back(c);
        }
    }
}

// The lines of a text, cut at CR LF, CR or LF as they are asked for; the first NUL ends the
// text, and a line break at its very end adds no empty line. Copies read the same lines again.
class TextLines {
public:
    explicit TextLines(Line text) : text_(text.substr(0, text.find('\0'))) {}

    bool Next(Line& line) {
        if (position_ >= text_.size())
            return false;
        const std::size_t end = text_.find_first_of("\r\n", position_);
        if (end == npos) {
            line = text_.substr(position_);
            position_ = text_.size();
            return true;
        }
        line = text_.substr(position_, end - position_);
        position_ = end + 1;
        if (text_[end] == '\r' && position_ < text_.size() && text_[position_] == '\n')
            ++position_;
        return true;
    }

private:
    Line text_;
    std::size_t position_ = 0;
};

// The lines after the channel start tag: what is left of the line that held it, if anything,
// then the lines that follow.
class RestLines {
public:
    RestLines(Line first, TextLines following) : first_(first), following_(following) {}

    bool Next(Line& line) {
        if (!first_.empty()) {
            line = first_;
            first_ = {};
            return true;
        }
        return following_.Next(line);
    }

private:
    Line first_;
    TextLines following_;
};

class VectorLines {
public:
    explicit VectorLines(const std::vector<Line>& lines) : lines_(lines) {}

    bool Next(Line& line) {
        if (next_ == lines_.size())
            return false;
        line = lines_[next_++];
        return true;
    }

private:
    const std::vector<Line>& lines_;
    std::size_t next_ = 0;
};

// Takes the lines before the rss element, the rss start tag and the channel start tag from
// Source into Header; the lines after them when the channel start tag was found complete.
std::optional<RestLines> SplitRssHeader(TextLines source, std::vector<Line>& header, Arena& arena) {
    int state = 0;
    std::string accumulated;
    Line line;
    while (state < 3 && source.Next(line)) {
        if (line.empty())
            continue; // dropped with the lines before it
        if (state == 0) {
            const std::size_t p = line.find("<rss");
            if (p != npos) {
                if (p > 0)
                    header.push_back(line.substr(0, p));
                line = line.substr(p);
                state = 1;
            } else {
                header.push_back(line);
            }
        }
        if (state == 1) {
            const std::size_t p = line.find("<channel");
            if (p != npos) {
                if (p > 0)
                    detail::AppendWithSpace(accumulated, line.substr(0, p));
                header.push_back(arena.Keep(std::move(accumulated)));
                accumulated.clear();
                line = line.substr(p);
                state = 2;
            } else if (!line.empty()) {
                detail::AppendWithSpace(accumulated, line);
            }
        }
        if (state == 2) {
            const std::size_t p = line.find('>');
            if (p != npos) {
                detail::AppendWithSpace(accumulated, line.substr(0, p + 1));
                header.push_back(arena.Keep(std::move(accumulated)));
                accumulated.clear();
                line = line.substr(p + 1);
                state = 3;
            } else if (!line.empty()) {
                detail::AppendWithSpace(accumulated, line);
            }
        }
    }
    if (state < 3)
        return std::nullopt;
    return RestLines(line, source);
}

// Cuts every block of the element `name` out of Source into Blocks as three lines: the bare
// start tag, the trimmed content, the end tag. Text around blocks goes to Kept (text before
// a block trimmed, text after it trimmed and scanned again), and so do the lines of a block
// whose end never comes, as they were. Each Blocks line goes to the sink as it is made; the
// content line stays valid until the block's end line has been given.
template <typename Source, typename Sink>
void ExtractBlocks(Line name, Source source, std::vector<Line>& kept, Sink& blocks) {
    const std::string open = Concat({"<", name});
    const std::string close = Concat({"</", name});
    const std::string startLine = Concat({"<", name, ">"});
    const std::string endLine = Concat({"</", name, ">"});
    std::vector<Line> pending; // the Source lines of the block being cut out
    Accumulator content;
    int state = 0;
    bool havePushback = false;
    Line pushback;
    while (true) {
        Line line;
        if (havePushback) {
            line = pushback;
            havePushback = false;
        } else if (!source.Next(line)) {
            break;
        }
        if (line.empty())
            continue;
        if (state == 0) {
            const std::size_t p = line.find(open);
            if (p == npos) {
                kept.push_back(line);
                continue;
            }
            if (p > 0) {
                kept.push_back(Trim(line.substr(0, p)));
                line = line.substr(p);
            }
            pending.clear();
            state = 1;
        }
        pending.push_back(line);
        if (state == 1) {
            const std::size_t p = line.find('>');
            if (p == npos)
                continue;
            line = line.substr(p + 1);
            blocks.Add(startLine);
            content.Clear();
            state = 2;
        }
        if (state == 2) {
            const std::size_t p = line.find(close);
            if (p == npos) {
                content.Append(line);
                continue;
            }
            content.Append(line.substr(0, p));
            line = line.substr(p);
            blocks.Add(Trim(content.Text()));
            state = 3;
        }
        if (state == 3) {
            const std::size_t p = line.find('>');
            if (p == npos)
                continue;
            line = line.substr(p + 1);
            blocks.Add(endLine);
            content.Clear();
            pending.clear();
            state = 0;
            if (!line.empty()) {
                pushback = Trim(line);
                havePushback = true;
            }
        }
    }
    if (state != 0)
        kept.insert(kept.end(), pending.begin(), pending.end());
}

// The element's own line "<T>" content "</T>", with a link or url content wrapped in a CDATA
// section (unless it holds one) and a text content repaired.
std::string RebuildElement(Line tag, Line content) {
    const std::string startTag = Concat({"<", tag, ">"});
    const std::string endTag = Concat({"</", tag, ">"});
    const bool cdataTag = std::find(CdataTags.begin(), CdataTags.end(), tag) != CdataTags.end();
    const bool textTag = std::find(TextTags.begin(), TextTags.end(), tag) != TextTags.end();
    if (!Contains(content, endTag)) {
        // The usual case: the first end tag of the line is its last, so the content is
        // exactly what lies between the start tag and the end tag.
        if (cdataTag && !Contains(content, kCdataOpen))
            return Concat({startTag, kCdataOpen, content, kCdataClose, endTag});
        if (textTag)
            return Concat({startTag, detail::RepairElementText(content), endTag});
        return Concat({startTag, content, endTag});
    }
    // Content joined from several lines can hold the end tag itself; the edits then work on
    // its first occurrence, and the text after it is lost.
    std::string element = Concat({startTag, content, endTag});
    if (cdataTag && !Contains(element, kCdataOpen)) {
        element.insert(startTag.size(), kCdataOpen);
        const std::size_t end = element.find(endTag);
        if (end != npos)
            element.insert(end, kCdataClose);
    }
    if (textTag) {
        const std::size_t end = element.find(endTag, startTag.size());
        const Line inner = Line(element).substr(startTag.size(), end - startTag.size());
        element = Concat({startTag, detail::RepairElementText(inner), endTag});
    }
    return element;
}

// Rebuilds Lines as one line per element of Tags that was found, in table order: the first
// occurrence of each, its content joined over lines and trimmed. Then link and url contents
// go into a CDATA section and text contents are repaired; both act only on the element's own
// line, so a description whose text holds a raw "<title>" stays a description. Empty when no
// element was found.
std::vector<std::string> NormalizeElements(std::span<const std::string_view> tags,
                                           const std::vector<Line>& lines) {
    std::vector<std::string> rebuilt;
    Accumulator content;
    for (const Line tag : tags) {
        const std::string open = Concat({"<", tag});
        const std::string close = Concat({"</", tag});
        int step = 1;
        content.Clear();
        for (const Line line : lines) {
            std::size_t from = 0;
            if (step == 1) {
                const std::size_t p = line.find(open);
                if (p == npos)
                    continue;
                from = p;
                step = 2;
            }
            if (step == 2) {
                const std::size_t g = line.find('>', from);
                if (g == npos)
                    continue;
                content.Clear();
                from = g + 1;
                step = 3;
            }
            const std::size_t e = line.find(close, from);
            if (e == npos) {
                content.Append(line.substr(from));
                continue;
            }
            content.Append(line.substr(from, e - from));
            rebuilt.push_back(RebuildElement(tag, Trim(content.Text())));
            break;
        }
    }
    return rebuilt;
}

// Rebuilds each complete block of the lines it is given with its kept children; an
// unfinished block keeps only its start line, lines outside blocks are dropped. Lines come
// one at a time from ExtractBlocks, so a block's content is rebuilt as soon as its end is
// seen and never has to be kept; rebuilt lines go to the output as they are made.
class BlockNormalizer {
public:
    BlockNormalizer(Line name, std::span<const std::string_view> tags, const RepairedLineSink& output)
        : open_(Concat({"<", name, ">"})), close_(Concat({"</", name, ">"})), tags_(tags), output_(output) {}

    void Add(Line line) {
        if (!inBlock_) {
            if (Contains(line, open_)) {
                output_(open_);
                buffer_.clear();
                inBlock_ = true;
            }
            return;
        }
        if (!Contains(line, close_)) {
            buffer_.push_back(line);
            return;
        }
        for (const std::string& element : NormalizeElements(tags_, buffer_))
            output_(element);
        output_(close_);
        buffer_.clear();
        inBlock_ = false;
    }

private:
    std::string open_;
    std::string close_;
    std::span<const std::string_view> tags_;
    const RepairedLineSink& output_;
    bool inBlock_ = false;
    // ExtractBlocks keeps a block's content line alive until it has passed the block's end
    // line, which is when the buffer is used and emptied.
    std::vector<Line> buffer_;
};

// Takes the lines ExtractBlocks cuts out and forgets them.
struct DroppedLines {
    void Add(Line) {}
};

} // namespace

namespace detail {

void AppendWithSpace(std::string& accumulated, std::string_view piece) {
    if (!accumulated.empty() && accumulated.back() != ' ')
        accumulated.push_back(' ');
    accumulated.append(piece);
}

std::string RepairElementText(std::string_view text) {
    const bool cdataMode = Contains(text, kCdataOpen);
    std::string result;
    result.reserve(text.size() + 16);
    Line rest = text;
    while (true) {
        const Line plain = rest.substr(0, rest.find(kCdataOpen));
        rest.remove_prefix(plain.size());
        if (!plain.empty()) {
            if (cdataMode) {
                result.append(Unescape(plain));
            } else if (std::any_of(EscapedChars.begin(), EscapedChars.end(),
                                   [plain](Line escaped) { return Contains(plain, escaped); })) {
                result.append(plain);
            } else {
                AppendEscaped(result, plain);
            }
        }
        if (rest.empty())
            break;
        // rest begins with "<![CDATA[". Without a "]]>" only the "<!" goes and the remainder
        // is taken as plain text.
        const std::size_t end = rest.find(kCdataClose);
        if (end == npos) {
            rest.remove_prefix(2);
        } else {
            result.append(Unescape(rest.substr(kCdataOpen.size(), end - kCdataOpen.size())));
            rest.remove_prefix(end + kCdataClose.size());
        }
        if (rest.empty())
            break;
    }
    ReplaceAll(result, "&amp;#", "&#");
    if (cdataMode)
        return Concat({kCdataOpen, result, kCdataClose});
    return result;
}

} // namespace detail

RepairResult RepairRssStream(std::optional<std::string_view> stream, const RepairedLineSink& output) {
    if (!stream)
        return RepairResult::NoStream;
    Arena arena;
    std::vector<Line> header;
    const std::optional<RestLines> rest = SplitRssHeader(TextLines(*stream), header, arena);
    if (!rest)
        return RepairResult::InvalidFormat;
    // The items come last in the document but must be cut out before the image and the
    // channel elements are looked for. The first cut only finds what stays outside the
    // items; the second, over the same lines, rebuilds the items straight into the output,
    // so the rebuilt items never have to be held.
    std::vector<Line> outsideItems;
    DroppedLines droppedItems;
    ExtractBlocks("item", *rest, outsideItems, droppedItems);
    std::vector<std::string> image;
    const RepairedLineSink keepImage = [&image](std::string_view line) { image.emplace_back(line); };
    BlockNormalizer imageBlocks("image", ImageTags, keepImage);
    std::vector<Line> outside;
    ExtractBlocks("image", VectorLines(outsideItems), outside, imageBlocks);
    const std::vector<std::string> channel = NormalizeElements(ChannelTags, outside);

    if (!channel.empty()) {
        for (const Line line : header)
            output(line);
    }
    for (const std::string& line : channel)
        output(line);
    for (const std::string& line : image)
        output(line);
    BlockNormalizer items("item", ItemTags, output);
    std::vector<Line> notItems;
    ExtractBlocks("item", *rest, notItems, items);
    output("</channel>");
    output("</rss>");
    return RepairResult::Repaired;
}

} // namespace quillfox::reference_repair
