#pragma once

// The sources of lines the feed repair reads: the lines of a text, the lines after the
// channel start tag, and a list of lines already cut. Each hands out views, one line per
// call of Next, and false once it has none left; a copy reads the same lines again.

#include "rss/reading_stop.h"

#include <cstddef>
#include <cstring>
#include <stop_token>
#include <string_view>
#include <utility>
#include <vector>

namespace quillfox::rss_lines {

using Line = std::string_view;

// text.find(needle, from), for the short tags and markers the repair looks for: the first
// character is found with memchr and the rest compared in place, without a call to memcmp at
// every "<" of a line full of markup.
inline std::size_t Search(Line text, Line needle, std::size_t from = 0) {
    if (needle.empty())
        return from <= text.size() ? from : Line::npos;
    while (from < text.size() && text.size() - from >= needle.size()) {
        const void* hit = std::memchr(text.data() + from, needle[0], text.size() - from - needle.size() + 1);
        if (hit == nullptr)
            return Line::npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        std::size_t same = 1;
        while (same < needle.size() && text[at + same] == needle[same])
            ++same;
        if (same == needle.size())
            return at;
        from = at + 1;
    }
    return Line::npos;
}

// text.starts_with(prefix), compared in place.
inline bool StartsWith(Line text, Line prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] != prefix[i])
            return false;
    }
    return true;
}

// The lines of a text, cut at CR LF, CR or LF as they are asked for; the first NUL ends the
// text, and a line break at its very end adds no empty line.
class TextLines {
public:
    explicit TextLines(Line text)
        : text_(text.substr(0, text.find('\0'))), nextCr_(Find('\r')), nextLf_(Find('\n')) {}

    bool Next(Line& line) {
        if (position_ >= text_.size())
            return false;
        const std::size_t end = NextBreak();
        line = text_.substr(position_, end - position_);
        if (end == text_.size()) {
            position_ = end;
            return true;
        }
        position_ = end + 1;
        if (text_[end] == '\r' && position_ < text_.size() && text_[position_] == '\n')
            ++position_;
        return true;
    }

private:
    // The next CR and the next LF are each looked for only once they have been passed, so
    // the text is searched once for each, in long runs, however its lines end.
    std::size_t NextBreak() {
        if (nextCr_ < position_)
            nextCr_ = Find('\r');
        if (nextLf_ < position_)
            nextLf_ = Find('\n');
        return nextCr_ < nextLf_ ? nextCr_ : nextLf_;
    }

    std::size_t Find(char c) const {
        const void* found = std::memchr(text_.data() + position_, c, text_.size() - position_);
        return found == nullptr ? text_.size()
                                : static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
    }

    Line text_;
    std::size_t position_ = 0;
    std::size_t nextCr_;
    std::size_t nextLf_;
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

// Lines cut before, in their order.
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

// Another source of lines, that gives up (FeedReadingStopped) before a line once its stop
// token asks it to.
template <typename Source>
class StoppableLines {
public:
    StoppableLines(Source source, std::stop_token stop)
        : source_(std::move(source)), stop_(std::move(stop)) {}

    bool Next(Line& line) {
        StopIfAsked(stop_);
        return source_.Next(line);
    }

private:
    Source source_;
    std::stop_token stop_;
};

} // namespace quillfox::rss_lines
