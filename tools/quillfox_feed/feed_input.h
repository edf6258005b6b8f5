#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillfox::cli {

// The bytes of FILE, or of standard input for "-" or no name. Empty when the file cannot be
// read or holds more than kMostFeedBodyBytes (512 MiB, the most a download takes); the reason
// goes to standard error.
std::optional<std::string> ReadInput(const std::string& name);

// The bytes of a feed named as ReadInput names it. A regular file is mapped into memory and
// read in place, neither zeroed nor copied first; anything else (a pipe) is read into a buffer.
class FeedBytes {
public:
    // Empty when the input cannot be read or is too large (see ReadInput); the reason goes to
    // standard error.
    static std::optional<FeedBytes> Open(const std::string& name);

    FeedBytes(FeedBytes&& other) noexcept;
    FeedBytes& operator=(FeedBytes&&) = delete;
    ~FeedBytes();

    std::string_view View() const;
    // Gives the bytes back; View is empty afterwards.
    void Release();
    // Gives back the memory of the first `bytes` bytes, which are not read again (all of them
    // with std::string_view::npos). A mapped page given back is read from the file again
    // should it be read after all.
    void ReleaseBefore(std::size_t bytes);

private:
    FeedBytes() = default;

    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::string buffer_;
};

} // namespace quillfox::cli
