#include "feed_input.h"

#include "feed/feed_body_limit.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillfox::cli {

namespace {

// Closes the descriptor it was given, unless it is standard input.
class InputFile {
public:
    explicit InputFile(int fd) : fd_(fd) {}
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        if (fd_ > STDIN_FILENO)
            ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Every byte up to the end; false when reading fails or there are more than kMostFeedBodyBytes
// (`tooLarge`). The bytes go in pieces into room made at once for all of them: a regular file's
// size, or for anything else (a pipe, a device) the most a feed may be, which takes memory only
// as it fills. So a large feed is never moved to a larger buffer, and an endless input costs one
// pass up to the limit.
bool ReadAll(int fd, std::string& bytes, bool& tooLarge) {
    constexpr auto kMost = static_cast<std::size_t>(kMostFeedBodyBytes);
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    tooLarge = regular && static_cast<std::uint64_t>(status.st_size) > kMost;
    if (tooLarge)
        return false;
    bytes.reserve(regular ? static_cast<std::size_t>(status.st_size) + 1 : kMost + 1);
    std::string piece(std::size_t{1} << 20, '\0');
    while (true) {
        const ssize_t count = ::read(fd, piece.data(), std::min(piece.size(), kMost + 1 - bytes.size()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (count == 0)
            return true;
        bytes.append(piece, 0, static_cast<std::size_t>(count));
        tooLarge = bytes.size() > kMost;
        if (tooLarge)
            return false;
    }
}

void ReportTooLarge(const std::string& name) {
    std::cerr << "quillfox-feed: cannot read " << name << ": larger than " << (kMostFeedBodyBytes >> 20)
              << " MiB, the most a feed may be\n";
}

} // namespace

std::optional<std::string> ReadInput(const std::string& name) {
    const bool standardInput = name.empty() || name == "-";
    const InputFile file(standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0) {
        std::cerr << "quillfox-feed: cannot read " << name << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    const std::string shownName = standardInput ? std::string("standard input") : name;
    std::string bytes;
    bool tooLarge = false;
    if (!ReadAll(file.fd(), bytes, tooLarge)) {
        if (tooLarge)
            ReportTooLarge(shownName);
        else
            std::cerr << "quillfox-feed: cannot read " << shownName << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    return bytes;
}

std::optional<FeedBytes> FeedBytes::Open(const std::string& name) {
    FeedBytes bytes;
    if (!name.empty() && name != "-") {
        const InputFile file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat status {};
        if (file.fd() >= 0 && ::fstat(file.fd(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_size > 0) {
            if (status.st_size > kMostFeedBodyBytes) {
                ReportTooLarge(name);
                return std::nullopt;
            }
            const auto size = static_cast<std::size_t>(status.st_size);
            void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.fd(), 0);
            if (map != MAP_FAILED) {
                bytes.map_ = map;
                bytes.mapSize_ = size;
                return bytes;
            }
        }
    }
    std::optional<std::string> read = ReadInput(name);
    if (!read)
        return std::nullopt;
    bytes.buffer_ = std::move(*read);
    return bytes;
}

FeedBytes::FeedBytes(FeedBytes&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)), mapSize_(std::exchange(other.mapSize_, 0)),
      buffer_(std::move(other.buffer_)) {}

FeedBytes::~FeedBytes() { Release(); }

std::string_view FeedBytes::View() const {
    if (map_ != nullptr)
        return {static_cast<const char*>(map_), mapSize_};
    return buffer_;
}

void FeedBytes::ReleaseBefore(std::size_t bytes) {
    if (bytes == std::string_view::npos) {
        Release();
        return;
    }
    if (map_ == nullptr)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t whole = std::min(bytes, mapSize_) / page * page;
    if (whole > 0)
        ::madvise(map_, whole, MADV_DONTNEED);
}

void FeedBytes::Release() {
    if (map_ != nullptr)
        ::munmap(map_, mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
    std::string().swap(buffer_);
}

} // namespace quillfox::cli
