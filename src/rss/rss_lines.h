#pragma once

// The sources of lines the feed repair reads: the lines of a text, the lines after the
// channel start tag, and a list of lines already cut. Each hands out views, one line per
// call of Next, and false once it has none left; a copy reads the same lines again.

#include "rss/reading_stop.h"

#include <cstddef>
#include <cstdint>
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

// A list of lines, each kept in a few bytes rather than as a view of sixteen: the distance of
// its beginning from the end of the line before and its length, as numbers of seven bits a
// byte. The lines the repair cuts lie one after the other in the body, so a body of nothing but
// short lines is kept in about its own size. Any lines may be kept; the views stay valid as
// long as the text they point into.
class CompactLines {
public:
    class Iterator {
    public:
        using value_type = Line;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Line operator*() const { return line_; }
        Iterator& operator++() {
            Read();
            return *this;
        }
        void operator++(int) { Read(); }
        bool operator==(const Iterator& other) const { return at_ == other.at_ && done_ == other.done_; }

    private:
        friend class CompactLines;
        Iterator(const unsigned char* at, const unsigned char* end) : at_(at), end_(end) { Read(); }
        void Read() {
            if (at_ == end_) {
                done_ = true;
                return;
            }
            const std::uintptr_t begin = previousEnd_ + static_cast<std::uintptr_t>(Unzigzag(ReadNumber()));
            const std::uintptr_t length = ReadNumber();
            line_ = Line(reinterpret_cast<const char*>(begin), length);
            previousEnd_ = begin + length;
            done_ = false;
        }
        std::uintptr_t ReadNumber() {
            std::uintptr_t number = 0;
            for (int shift = 0;; shift += 7) {
                const unsigned char byte = *at_++;
                number |= static_cast<std::uintptr_t>(byte & 0x7F) << shift;
                if (byte < 0x80)
                    return number;
            }
        }
        static std::intptr_t Unzigzag(std::uintptr_t number) {
            return static_cast<std::intptr_t>(number >> 1) ^ -static_cast<std::intptr_t>(number & 1);
        }

        const unsigned char* at_ = nullptr;
        const unsigned char* end_ = nullptr;
        std::uintptr_t previousEnd_ = 0;
        Line line_;
        bool done_ = true;
    };

    void push_back(Line line) {
        const auto begin = reinterpret_cast<std::uintptr_t>(line.data());
        const auto distance = static_cast<std::intptr_t>(begin - end_);
        // Zigzag: a small distance back costs as little as one forward.
        WriteNumber((static_cast<std::uintptr_t>(distance) << 1) ^
                    static_cast<std::uintptr_t>(distance >> (sizeof(distance) * 8 - 1)));
        WriteNumber(line.size());
        end_ = begin + line.size();
        ++size_;
    }
    void clear() {
        codes_.clear();
        end_ = 0;
        size_ = 0;
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    Line front() const { return *begin(); }
    Iterator begin() const { return {codes_.data(), codes_.data() + codes_.size()}; }
    Iterator end() const {
        Iterator done;
        done.at_ = codes_.data() + codes_.size();
        return done;
    }

private:
    void WriteNumber(std::uintptr_t number) {
        while (number >= 0x80) {
            codes_.push_back(static_cast<unsigned char>(number | 0x80));
            number >>= 7;
        }
        codes_.push_back(static_cast<unsigned char>(number));
    }

    std::vector<unsigned char> codes_;
    std::uintptr_t end_ = 0; // where the last line kept ends
    std::size_t size_ = 0;
};

// Lines cut before, in their order.
class KeptLines {
public:
    explicit KeptLines(const CompactLines& lines) : next_(lines.begin()), end_(lines.end()) {}

    bool Next(Line& line) {
        if (next_ == end_)
            return false;
        line = *next_;
        ++next_;
        return true;
    }

private:
    CompactLines::Iterator next_;
    CompactLines::Iterator end_;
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
