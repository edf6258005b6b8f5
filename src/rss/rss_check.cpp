#include "rss/rss_check.h"

#include "rss/html_convert.h"
#include "rss/rss_check_steps.h"

#include <algorithm>
#include <array>
#include <deque>
#include <span>

// The repair works on lines that are views: into the body for text that is carried over as it
// stands, into an arena of owned strings for text that was joined or rebuilt. Lines are never
// removed from or inserted into the middle of a list; each step streams its input list into a
// new one, so that a feed of any shape is repaired in time proportional to its size.

namespace quillfox {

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

Line Trim(Line text);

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
    // The trimmed content as a line that outlives the accumulator.
    Line KeepTrimmed(Arena& arena) const;

private:
    Line view_;
    std::string joined_;
    int pieces_ = 0;
};

Line Accumulator::KeepTrimmed(Arena& arena) const {
    if (pieces_ > 1)
        return arena.Keep(std::string(Trim(joined_)));
    return Trim(view_);
}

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

std::vector<Line> SplitLines(Line body) {
    body = body.substr(0, body.find('\0'));
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\r' && body[i] != '\n')
            continue;
        lines.push_back(body.substr(start, i - start));
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < body.size())
        lines.push_back(body.substr(start));
    return lines;
}

// Moves the lines before the rss element, the rss start tag and the channel start tag from
// Source to Header; true when the channel start tag was found complete.
bool SplitRssHeader(std::vector<Line>& source, std::vector<Line>& header, Arena& arena) {
    int state = 0;
    std::string accumulated;
    std::size_t i = 0;
    Line line;
    while (i < source.size() && state < 3) {
        line = source[i];
        if (line.empty()) {
            ++i; // dropped with the lines before it
            continue;
        }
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
                    rss_check_detail::AppendWithSpace(accumulated, line.substr(0, p));
                header.push_back(arena.Keep(std::move(accumulated)));
                accumulated.clear();
                line = line.substr(p);
                state = 2;
            } else if (!line.empty()) {
                rss_check_detail::AppendWithSpace(accumulated, line);
            }
        }
        if (state == 2) {
            const std::size_t p = line.find('>');
            if (p != npos) {
                rss_check_detail::AppendWithSpace(accumulated, line.substr(0, p + 1));
                header.push_back(arena.Keep(std::move(accumulated)));
                accumulated.clear();
                line = line.substr(p + 1);
                state = 3;
            } else if (!line.empty()) {
                rss_check_detail::AppendWithSpace(accumulated, line);
            }
        }
        ++i;
    }
    if (state < 3)
        return false;
    std::vector<Line> rest;
    rest.reserve(source.size() - i + 1);
    if (!line.empty())
        rest.push_back(line);
    rest.insert(rest.end(), source.begin() + static_cast<std::ptrdiff_t>(i), source.end());
    source = std::move(rest);
    return true;
}

// Cuts every block of the element `name` out of Source into Blocks as three lines: the bare
// start tag, the trimmed content, the end tag. Text around blocks stays in Source (text before
// a block trimmed, text after it trimmed and scanned again). The lines of a block whose end
// never comes stay in Source as they were.
void ExtractBlocks(Line name, std::vector<Line>& source, std::vector<Line>& blocks, Arena& arena) {
    const std::string open = Concat({"<", name});
    const std::string close = Concat({"</", name});
    const Line startLine = arena.Keep(Concat({"<", name, ">"}));
    const Line endLine = arena.Keep(Concat({"</", name, ">"}));
    std::vector<Line> kept;
    kept.reserve(source.size());
    std::vector<Line> pending; // the Source lines of the block being cut out
    Accumulator content;
    int state = 0;
    std::size_t next = 0;
    bool havePushback = false;
    Line pushback;
    while (true) {
        Line line;
        if (havePushback) {
            line = pushback;
            havePushback = false;
        } else if (next < source.size()) {
            line = source[next++];
        } else {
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
            blocks.push_back(startLine);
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
            blocks.push_back(content.KeepTrimmed(arena));
            state = 3;
        }
        if (state == 3) {
            const std::size_t p = line.find('>');
            if (p == npos)
                continue;
            line = line.substr(p + 1);
            blocks.push_back(endLine);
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
    source = std::move(kept);
}

// Rebuilds Lines as one line per element of Tags that was found, in table order: the first
// occurrence of each, its content joined over lines and trimmed. Then link and url contents
// go into a CDATA section and text contents are repaired; both act only on the element's own
// line, so a description whose text holds a raw "<title>" stays a description. True when an
// element was found.
bool NormalizeElements(std::span<const std::string_view> tags, std::vector<Line>& lines, Arena& arena) {
    std::vector<Line> rebuilt;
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
            const std::string startTag = Concat({"<", tag, ">"});
            const std::string endTag = Concat({"</", tag, ">"});
            std::string element = Concat({startTag, Trim(content.Text()), endTag});
            if (std::find(CdataTags.begin(), CdataTags.end(), tag) != CdataTags.end() &&
                !Contains(element, kCdataOpen)) {
                element.insert(startTag.size(), kCdataOpen);
                const std::size_t end = element.find(endTag);
                if (end != npos)
                    element.insert(end, kCdataClose);
            }
            if (std::find(TextTags.begin(), TextTags.end(), tag) != TextTags.end()) {
                const std::size_t end = element.find(endTag, startTag.size());
                const Line inner = Line(element).substr(startTag.size(), end - startTag.size());
                element = Concat({startTag, rss_check_detail::RepairElementText(inner), endTag});
            }
            rebuilt.push_back(arena.Keep(std::move(element)));
            break;
        }
    }
    const bool found = !rebuilt.empty();
    lines = std::move(rebuilt);
    return found;
}

// Rebuilds each complete block of Blocks with its kept children; an unfinished block keeps
// only its start line, lines outside blocks are dropped.
void NormalizeBlocks(Line name, std::span<const std::string_view> tags, std::vector<Line>& blocks,
                     Arena& arena) {
    const std::string open = Concat({"<", name, ">"});
    const std::string close = Concat({"</", name, ">"});
    const Line startLine = arena.Keep(open);
    const Line endLine = arena.Keep(close);
    std::vector<Line> copy = std::move(blocks);
    blocks.clear();
    bool inBlock = false;
    std::vector<Line> buffer;
    for (const Line line : copy) {
        if (!inBlock) {
            if (Contains(line, open)) {
                blocks.push_back(startLine);
                buffer.clear();
                inBlock = true;
            }
            continue;
        }
        if (!Contains(line, close)) {
            buffer.push_back(line);
            continue;
        }
        NormalizeElements(tags, buffer, arena);
        blocks.insert(blocks.end(), buffer.begin(), buffer.end());
        blocks.push_back(endLine);
        inBlock = false;
    }
}

} // namespace

namespace rss_check_detail {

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

} // namespace rss_check_detail

RepairResult RepairRssStream(std::optional<std::string_view> stream, std::vector<std::string>& output) {
    if (!stream)
        return RepairResult::NoStream;
    Arena arena;
    std::vector<Line> source = SplitLines(*stream);
    std::vector<Line> header;
    if (!SplitRssHeader(source, header, arena))
        return RepairResult::InvalidFormat;
    std::vector<Line> items;
    ExtractBlocks("item", source, items, arena);
    NormalizeBlocks("item", ItemTags, items, arena);
    std::vector<Line> image;
    ExtractBlocks("image", source, image, arena);
    NormalizeBlocks("image", ImageTags, image, arena);
    const bool channelFound = NormalizeElements(ChannelTags, source, arena);

    output.reserve(output.size() + header.size() + source.size() + image.size() + items.size() + 2);
    if (channelFound) {
        for (const Line line : header)
            output.emplace_back(line);
    }
    for (const auto* part : {&source, &image, &items}) {
        for (const Line line : *part)
            output.emplace_back(line);
    }
    output.emplace_back("</channel>");
    output.emplace_back("</rss>");
    return RepairResult::Repaired;
}

std::string JoinRepairedLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.append("\r\n");
        text.append(lines[i]);
    }
    return text;
}

std::string DecodeCharRefs(std::string_view text) {
    // The text is kept in one buffer as [0, write) + [read, end). A decoded character is never
    // longer than its reference. Every "&#" before the one decoded was already passed over, so
    // after a replacement only one character before it can start a new reference.
    std::string buffer(text);
    std::size_t write = 0;
    std::size_t read = 0;
    const std::size_t end = buffer.size();
    while (read < end) {
        if (buffer[read] == '&' && read + 1 < end && buffer[read + 1] == '#') {
            const std::size_t semicolon = buffer.find(';', read);
            if (semicolon == std::string::npos)
                break;
            const std::string decoded =
                CharRefToWide(std::string_view(buffer).substr(read, semicolon - read + 1));
            read = semicolon + 1 - decoded.size();
            std::copy(decoded.begin(), decoded.end(), buffer.begin() + static_cast<std::ptrdiff_t>(read));
            if (write > 0) {
                buffer[--read] = buffer[--write];
            }
            continue;
        }
        buffer[write++] = buffer[read++];
    }
    // The rest from the first "&#" without a ";" after it stays as it is.
    const std::size_t restSize = end - read;
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(read), buffer.end(),
              buffer.begin() + static_cast<std::ptrdiff_t>(write));
    buffer.resize(write + restSize);
    return buffer;
}

} // namespace quillfox
