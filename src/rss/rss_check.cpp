#include "rss/rss_check.h"

#include "rss/html_convert.h"
#include "rss/rss_blocks.h"
#include "rss/rss_check_steps.h"
#include "rss/rss_elements.h"
#include "rss/rss_lines.h"

#include <array>
#include <cstdint>
#include <deque>
#include <span>

// The repair works on lines that are views into the body (or into the joined header lines)
// while it cuts the text apart; rebuilt element lines are made in buffers kept for the whole
// repair. Lines are never removed from or inserted into the middle of a list: each step
// streams its input into a new list, and item blocks are rebuilt one by one as they are cut
// out, so a feed of any shape is repaired in time proportional to its size without keeping
// copies of it.

namespace quillfox {

namespace {

using rss_blocks::DroppedBlocks;
using rss_blocks::ExtractBlocks;
using rss_blocks::NoLines;
using rss_elements::ElementNormalizer;
using rss_lines::CompactLines;
using rss_lines::KeptLines;
using rss_lines::Line;
using rss_lines::RestLines;
using rss_lines::StoppableLines;
using rss_lines::TextLines;
constexpr auto npos = std::string_view::npos;

// How far the items must have moved on before the caller hears of it again.
constexpr std::size_t kBytesDoneStep = 1 << 20;

constexpr std::array<std::string_view, 7> ChannelTags = {
    "title", "link", "description", "language", "lastBuildDate", "copyright", "TTL"};
constexpr std::array<std::string_view, 5> ItemTags = {"title", "description", "link", "pubDate", "category"};
constexpr std::array<std::string_view, 4> ImageTags = {"url", "title", "link", "description"};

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

// Where SplitRssHeader is in the opening of the document.
enum class HeaderState {
    BeforeRss,    // looking for "<rss"
    InRss,        // looking for "<channel"
    InChannelTag, // looking for the ">" that ends the channel start tag
    Done,         // the channel start tag is complete
};

// Takes the lines before the rss element, the rss start tag and the channel start tag from
// Source into Header; the lines after them when the channel start tag was found complete.
std::optional<RestLines> SplitRssHeader(TextLines source, CompactLines& header, Arena& arena,
                                        const std::stop_token& stop) {
    HeaderState state = HeaderState::BeforeRss;
    std::string accumulated;
    Line line;
    while (state != HeaderState::Done && source.Next(line)) {
        StopIfAsked(stop);
        if (line.empty())
            continue; // dropped with the lines before it
        if (state == HeaderState::BeforeRss) {
            const std::size_t p = line.find("<rss");
            if (p != npos) {
                if (p > 0)
                    header.push_back(line.substr(0, p));
                line = line.substr(p);
                state = HeaderState::InRss;
            } else {
                header.push_back(line);
            }
        }
        if (state == HeaderState::InRss) {
            const std::size_t p = line.find("<channel");
            if (p != npos) {
                if (p > 0)
                    rss_check_detail::AppendWithSpace(accumulated, line.substr(0, p));
                header.push_back(arena.Keep(std::move(accumulated)));
                accumulated.clear();
                line = line.substr(p);
                state = HeaderState::InChannelTag;
            } else if (!line.empty()) {
                rss_check_detail::AppendWithSpace(accumulated, line);
            }
        }
        if (state == HeaderState::InChannelTag) {
            const std::size_t p = line.find('>');
            if (p != npos) {
                rss_check_detail::AppendWithSpace(accumulated, line.substr(0, p + 1));
                header.push_back(arena.Keep(std::move(accumulated)));
                accumulated.clear();
                line = line.substr(p + 1);
                state = HeaderState::Done;
            } else if (!line.empty()) {
                rss_check_detail::AppendWithSpace(accumulated, line);
            }
        }
    }
    if (state != HeaderState::Done)
        return std::nullopt;
    return RestLines(line, source);
}

// Rebuilds each complete block ExtractBlocks cuts out with its kept children; an unfinished
// block keeps only its start line. A block's content is rebuilt as soon as its end is seen
// and never has to be kept; rebuilt lines go to the output as they are made.
class BlockNormalizer {
public:
    static constexpr bool kWantsContent = true;

    // `passed` is told of each line outside the blocks before it is looked at.
    BlockNormalizer(Line name, std::span<const std::string_view> tags, const RepairedLineSink& output,
                    std::function<void(Line)> passed = {})
        : open_(std::string("<").append(name).append(">")),
          close_(std::string("</").append(name).append(">")), tags_(tags), output_(output),
          passed_(std::move(passed)), element_([this](Line element) { output_(element); }) {}

    void Outside(Line line) {
        if (passed_)
            passed_(line);
    }

    void Start() {
        output_(open_);
        content_.reset();
    }

    // A content joined from several lines may hold the block's end tag; the block then ends
    // there, without children.
    void Content(Line content, bool holdsEndTag) {
        if (holdsEndTag) {
            output_(close_);
            return;
        }
        content_ = content;
    }

    void End() {
        if (!content_)
            return;
        normalizer_.Normalize(tags_, *content_, element_);
        output_(close_);
        content_.reset();
    }

private:
    std::string open_;
    std::string close_;
    std::span<const std::string_view> tags_;
    const RepairedLineSink& output_;
    std::function<void(Line)> passed_;
    rss_elements::ElementSink element_;
    ElementNormalizer normalizer_;
    // ExtractBlocks keeps a block's content alive until it has passed the block's end.
    std::optional<Line> content_;
};

} // namespace

namespace rss_check_detail {

void AppendWithSpace(std::string& accumulated, std::string_view piece) {
    if (!accumulated.empty() && accumulated.back() != ' ')
        accumulated.push_back(' ');
    accumulated.append(piece);
}

} // namespace rss_check_detail

RepairResult RepairRssStream(std::optional<std::string_view> stream, const RepairedLineSink& output,
                             const StreamBytesDone& bytesDone, const ItemBlocksFound& itemBlocks,
                             const std::stop_token& stop) {
    if (!stream)
        return RepairResult::NoStream;
    Arena arena;
    CompactLines header;
    const std::optional<RestLines> rest = SplitRssHeader(TextLines(*stream), header, arena, stop);
    if (!rest)
        return RepairResult::InvalidFormat;
    // The items come last in the document but must be cut out before the image and the
    // channel elements are looked for. The first cut only finds what stays outside the
    // items; the second, over the same lines, rebuilds the items straight into the output,
    // so the rebuilt items never have to be held.
    CompactLines outsideItems;
    DroppedBlocks droppedItems;
    ExtractBlocks("item", StoppableLines(*rest, stop), outsideItems, droppedItems);
    std::vector<std::string> image;
    const RepairedLineSink keepImage = [&image](std::string_view line) { image.emplace_back(line); };
    BlockNormalizer imageBlocks("image", ImageTags, keepImage);
    CompactLines outside;
    ExtractBlocks("image", StoppableLines(KeptLines(outsideItems), stop), outside, imageBlocks);
    std::vector<std::string> channel;
    ElementNormalizer().Normalize(ChannelTags, outside,
                                  [&channel](Line line) { channel.emplace_back(line); });
    if (itemBlocks)
        itemBlocks(droppedItems.ended);

    if (!channel.empty()) {
        for (const Line line : header)
            output(line);
    }
    for (const std::string& line : channel)
        output(line);
    for (const std::string& line : image)
        output(line);
    // The items are cut out in stream order and every line before the one looked at outside an
    // item is done with, since the channel and the image were rebuilt before.
    std::size_t reported = 0;
    const auto passed = [&stream, &bytesDone, &reported](Line line) {
        const auto begin = reinterpret_cast<std::uintptr_t>(stream->data());
        const auto at = reinterpret_cast<std::uintptr_t>(line.data());
        if (at < begin || at - begin > stream->size())
            return; // a line of the header, not a view into the stream
        if (at - begin >= reported + kBytesDoneStep) {
            reported = at - begin;
            bytesDone(reported);
        }
    };
    BlockNormalizer items("item", ItemTags, output, bytesDone ? std::function<void(Line)>(passed) : nullptr);
    NoLines notItems;
    ExtractBlocks("item", StoppableLines(*rest, stop), notItems, items);
    output("</channel>");
    output("</rss>");
    return RepairResult::Repaired;
}

RepairResult RepairRssStream(std::optional<std::string_view> stream, std::vector<std::string>& output) {
    return RepairRssStream(stream, [&output](std::string_view line) { output.emplace_back(line); });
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
    return DecodeNumericCharRefs(text, std::string_view::npos);
}

} // namespace quillfox
