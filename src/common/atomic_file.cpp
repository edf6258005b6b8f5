#include "common/atomic_file.h"

#include "common/support.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quillfox {

namespace {

constexpr std::string_view kSavingMark = ".saving-";
constexpr std::size_t kRandomLength = 6;
constexpr int kMaxLinkHops = 40; // as the kernel's own limit for a path

// Owns a file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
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

TOutcome WriteFailure(const std::string& path, int error) {
    return TOutcome::Failure("Cannot write the file \"" + path + "\": " + Reason(error) + ".");
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SavingPrefix(const std::string& path) { return "." + NameOf(path) + std::string(kSavingMark); }

// Follows `path` through symbolic links to the file they finally name (which may not exist).
// Sets `error` (ELOOP) when the chain does not end.
std::string FinalTarget(const std::string& path, int& error) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return current;
        }
        const std::string text(buffer, static_cast<std::size_t>(length));
        current = !text.empty() && text.front() == '/' ? text : FolderOf(current) + "/" + text;
    }
    error = ELOOP;
    return current;
}

// Removes files that an earlier write of `target` left behind when it was killed between naming
// its new file and the rename. Only regular files of exactly that name pattern are touched.
void RemoveStaleSiblings(const std::string& target) {
    const std::string prefix = SavingPrefix(target);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(FolderOf(target), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code typeError;
        if (entry->is_regular_file(typeError) && !entry->is_symlink(typeError))
            ::unlink(entry->path().c_str());
    }
}

int WriteAll(int fd, std::string_view data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno != EINTR)
                return errno;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    return 0;
}

// Sets the rights, writes and flushes; the first error, or 0.
int FillFile(int fd, std::string_view data, mode_t mode) {
    if (::fchmod(fd, mode) != 0)
        return errno;
    if (const int error = WriteAll(fd, data); error != 0)
        return error;
    return ::fsync(fd) != 0 ? errno : 0;
}

// Gives the unnamed file `fd` a fresh name beginning with `prefix` in `folder`; the name, or
// empty with `error` set.
std::string NameAnonymousFile(int fd, const std::string& folder, const std::string& prefix, int& error) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + "/" + prefix + RandomText(static_cast<int>(kRandomLength));
        if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST) {
            error = errno;
            return {};
        }
    }
    error = EEXIST;
    return {};
}

} // namespace

TOutcome WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode, LinkedPath linked) {
    std::string target = path;
    if (linked == LinkedPath::WriteTarget) {
        int error = 0;
        target = FinalTarget(path, error);
        if (error != 0)
            return WriteFailure(path, error);
        struct stat status {};
        if (target != path && ::stat(target.c_str(), &status) == 0)
            mode = status.st_mode & 07777;
    }
    const std::string folder = FolderOf(target);
    const std::string prefix = SavingPrefix(target);
    RemoveStaleSiblings(target);

    std::string temporary;
    int error = 0;
    FileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (file.valid()) {
        error = FillFile(file.get(), data, mode);
        if (error == 0)
            temporary = NameAnonymousFile(file.get(), folder, prefix, error);
        // Without /proc (or with a file system that cannot link it) the data goes the named way.
        if (error == ENOENT || error == EOPNOTSUPP || error == EXDEV) {
            error = 0;
            file.reset(-1);
        }
    }
    if (!file.valid() && error == 0) {
        temporary = folder + "/" + prefix + std::string(kRandomLength, 'X');
        file.reset(::mkostemp(temporary.data(), O_CLOEXEC));
        if (!file.valid())
            return WriteFailure(path, errno);
        error = FillFile(file.get(), data, mode);
    }
    if (file.close() != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return WriteFailure(path, error);
    }

    // Make the rename itself durable; a failure here leaves a complete file either way.
    FileDescriptor folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.valid())
        ::fsync(folderHandle.get());
    return TOutcome::Success();
}

} // namespace quillfox
