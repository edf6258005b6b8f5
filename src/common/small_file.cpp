/*
 * Reads a whole file through one descriptor, so the type check and the reading concern the same
 * file even if the path changes meanwhile.
 */
#include "common/small_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillfox {

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes, LinkRule links) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; O_NOFOLLOW concerns only
    // the last part of the path.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == LinkRule::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Counted as bytes arrive, since a file can grow after fstat: with a limit of 20000, reads
        // of 16384 and 4000 bytes end in refusal.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes)
            return std::nullopt;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

} // namespace quillfox
