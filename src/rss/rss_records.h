#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

namespace quillfox {

// One news item of a feed. All text is UTF-8, as the feed wrote it (no date parsing). A record
// that a list made keeps its text in the list's memory (see RssItemList); a copy of a record
// keeps its own.
struct TRssItem {
    std::pmr::string Title;
    std::pmr::string Description;
    std::pmr::string Link;
    std::pmr::string PubDate;
    std::pmr::string Category;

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

// Memory that hands out pieces of growing blocks and gives them all back at once when it goes.
// A feed's many thousand records and rows keep their text here, so that letting them go costs
// a few steps instead of one for every string. Nothing is given back before that: text a
// reading throws away (a repeated field, an item that failed) stays until the end, which the
// size of the feed bounds. Whatever holds text here declares its memory before the text, so
// that the memory goes last.
class TextMemory {
public:
    TextMemory() : blocks_(std::make_unique<std::pmr::monotonic_buffer_resource>()) {}
    TextMemory(TextMemory&&) noexcept = default;
    // Swaps: the text the target held before stays valid in the source until both go.
    TextMemory& operator=(TextMemory&& other) noexcept {
        blocks_.swap(other.blocks_);
        return *this;
    }
    TextMemory(const TextMemory&) = delete;
    TextMemory& operator=(const TextMemory&) = delete;

    std::pmr::polymorphic_allocator<char> Allocator() const {
        return blocks_ ? blocks_.get() : std::pmr::get_default_resource(); // moved from
    }

private:
    // Held by pointer, so that the text stays where it is when its holder moves.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> blocks_;
};

// The items of a feed in document order.
class RssItemList {
public:
    RssItemList() = default;
    RssItemList(std::initializer_list<TRssItem> items) : items_(items) {}
    // A copy keeps its records' text in memory of its own.
    RssItemList(const RssItemList& other) : items_(other.items_) {}
    RssItemList& operator=(const RssItemList& other) {
        if (this != &other)
            *this = RssItemList(other);
        return *this;
    }
    RssItemList(RssItemList&&) noexcept = default;
    RssItemList& operator=(RssItemList&&) noexcept = default;

    // An empty record whose text will lie in this list's memory, to be filled and then added.
    TRssItem NewItem() const {
        const auto text = text_.Allocator();
        return TRssItem{std::pmr::string(text), std::pmr::string(text), std::pmr::string(text),
                        std::pmr::string(text), std::pmr::string(text)};
    }
    void push_back(TRssItem item) { items_.push_back(std::move(item)); }
    void reserve(std::size_t count) { items_.reserve(count); }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const TRssItem& operator[](std::size_t i) const { return items_[i]; }
    TRssItem& operator[](std::size_t i) { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const RssItemList& other) const { return items_ == other.items_; }

private:
    TextMemory text_;
    std::vector<TRssItem> items_;
};

// The items of the last feed read; empty (no list) before the first reading and after
// FreeRssItems.
using RssItems = std::optional<RssItemList>;

// Disposes of the records and leaves no list.
inline void FreeRssItems(RssItems& items) { items.reset(); }

} // namespace quillfox
