#include "common/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quillfox {

namespace {

// Owns a file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the error close() found (a delayed write error shows up here).
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

std::string Reason(int error) { return std::generic_category().message(error); }

TWriteResult WriteFailure(const std::string& path, int error) {
    return TWriteResult::Failure("Cannot write the file \"" + path + "\": " + Reason(error) + ".");
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

TWriteResult WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode) {
    std::string temporary = path + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.valid())
        return WriteFailure(path, errno);

    int error = 0;
    if (::fchmod(file.get(), mode) != 0)
        error = errno;
    std::size_t written = 0;
    while (error == 0 && written < data.size()) {
        const ssize_t n = ::write(file.get(), data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno != EINTR)
                error = errno;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (error == 0 && ::fsync(file.get()) != 0)
        error = errno;
    if (file.close() != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return WriteFailure(path, error);
    }

    // Make the rename itself durable; a failure here leaves a complete file either way.
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
    return TWriteResult::Success();
}

} // namespace quillfox
