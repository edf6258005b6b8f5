#pragma once

// Cutting the blocks of one element (every "<item ...> ... </item>") out of a source of
// lines, for the feed repair. What a block holds is rebuilt elsewhere (rss_elements.h).

#include "rss/rss_lines.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillfox::rss_blocks {

using rss_lines::Line;

inline bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

// The text without the control characters and spaces at either end.
inline Line Trim(Line text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Collects the pieces of a content; a single piece stays a view, several are joined.
class Accumulator {
public:
    void Clear() {
        view_ = {};
        joined_.clear();
        seams_.clear();
        pieces_ = 0;
    }
    void Append(Line piece) {
        if (pieces_ == 0) {
            view_ = piece;
        } else {
            if (pieces_ == 1)
                joined_.assign(view_);
            seams_.push_back(joined_.size());
            joined_.append(piece);
        }
        ++pieces_;
    }
    Line Text() const { return pieces_ > 1 ? Line(joined_) : view_; }
    // Whether the joined text holds `needle` across a place where two pieces meet: for a needle
    // that no single piece holds, whether the text holds it at all, found without reading it.
    bool HoldsAcrossSeams(Line needle) const {
        if (needle.size() < 2)
            return false;
        const Line joined(joined_);
        for (const std::size_t seam : seams_) {
            const std::size_t from = seam >= needle.size() - 1 ? seam - (needle.size() - 1) : 0;
            if (rss_lines::Search(joined.substr(from, seam + needle.size() - 1 - from), needle) != Line::npos)
                return true;
        }
        return false;
    }

private:
    Line view_;
    std::string joined_;
    std::vector<std::size_t> seams_; // where each piece after the first begins in joined_
    int pieces_ = 0;
};

// Where ExtractBlocks is in the text of a block.
enum class BlockState {
    Outside,    // looking for the start tag "<name"
    InStartTag, // looking for the ">" that ends the start tag
    InContent,  // looking for the end tag "</name"
    InEndTag,   // looking for the ">" that ends the end tag
};

// A list of lines that keeps nothing, for a cut whose outside lines are not needed.
struct NoLines {
    void push_back(Line) {}
};

// Takes the blocks ExtractBlocks cuts out and forgets them, counting those that end; their
// content is then never joined.
struct DroppedBlocks {
    static constexpr bool kWantsContent = false;
    void Outside(Line) {}
    void Start() {}
    void Content(Line, bool) {}
    void End() { ++ended; }
    std::size_t ended = 0;
};

// Cuts every block of the element `name` out of Source. Blocks is told of every line that
// is looked at outside a block before it is (Outside): nothing before it is looked at again,
// nor kept by the cut. For each block, Blocks is told of
// the start (Start), then of the content (Content: the text between the start tag and the
// end tag, over lines joined without their line breaks and trimmed, with whether joining the
// lines made it hold the whole end tag "</name>"), then of the end (End); the content stays
// valid until End. Text around blocks goes
// to Kept (text before a block trimmed, text after it trimmed and looked at again), and so do
// the lines of a block whose end never comes, as they were. Empty lines are dropped.
template <typename Source, typename Kept, typename Blocks>
void ExtractBlocks(Line name, Source source, Kept& kept, Blocks& blocks) {
    constexpr bool keepsLines = !std::is_same_v<Kept, NoLines>;
    const std::string open = std::string("<").append(name);
    const std::string close = std::string("</").append(name);
    const std::string endTag = close + ">";
    rss_lines::CompactLines pending; // the Source lines of the block being cut out
    Accumulator content;
    BlockState state = BlockState::Outside;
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
        if (state == BlockState::Outside) {
            blocks.Outside(line);
            const std::size_t p = rss_lines::Search(line, open);
            if (p == Line::npos) {
                kept.push_back(line);
                continue;
            }
            if (p > 0) {
                kept.push_back(Trim(line.substr(0, p)));
                line = line.substr(p);
            }
            if constexpr (keepsLines)
                pending.clear();
            state = BlockState::InStartTag;
        }
        if constexpr (keepsLines)
            pending.push_back(line);
        if (state == BlockState::InStartTag) {
            const std::size_t p = line.find('>');
            if (p == Line::npos)
                continue;
            line = line.substr(p + 1);
            blocks.Start();
            content.Clear();
            state = BlockState::InContent;
        }
        if (state == BlockState::InContent) {
            const std::size_t p = rss_lines::Search(line, close);
            if (p == Line::npos) {
                if constexpr (Blocks::kWantsContent)
                    content.Append(line);
                continue;
            }
            if constexpr (Blocks::kWantsContent) {
                content.Append(line.substr(0, p));
                // Each piece ends before the first "</name" of its line, so the end tag can
                // only be where two pieces meet.
                blocks.Content(Trim(content.Text()), content.HoldsAcrossSeams(endTag));
            }
            line = line.substr(p);
            state = BlockState::InEndTag;
        }
        if (state == BlockState::InEndTag) {
            const std::size_t p = line.find('>');
            if (p == Line::npos)
                continue;
            line = line.substr(p + 1);
            blocks.End();
            content.Clear();
            if constexpr (keepsLines)
                pending.clear();
            state = BlockState::Outside;
            if (!line.empty()) {
                pushback = Trim(line);
                havePushback = true;
            }
        }
    }
    if constexpr (keepsLines) {
        if (state != BlockState::Outside) {
            for (const Line line : pending)
                kept.push_back(line);
        }
    }
}

} // namespace quillfox::rss_blocks
