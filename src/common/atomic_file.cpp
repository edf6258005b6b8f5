#include "common/atomic_file.h"

#include "common/support.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quillfox {

namespace {

constexpr std::string_view kSavingMark = ".saving-";
constexpr std::size_t kRandomLength = 6;
constexpr int kMaxLinkHops = 40; // as the kernel's own limit for a path

// Owns a file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(-1); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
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

// The start of the names of new files beside `path`: ".<name>.saving-".
std::string SavingPrefix(const std::string& path) { return "." + NameOf(path) + std::string(kSavingMark); }

// The start of the names this process gives its new files beside `path`.
std::string OwnSavingPrefix(const std::string& path) {
    return SavingPrefix(path) + std::to_string(::getpid()) + "-";
}

// The writer of a file named `name` (SavingPrefix, a process id, '-' and the random part);
// 0 when the name is not of that form.
pid_t WriterOf(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return 0;
    name.remove_prefix(prefix.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || name.size() - dash - 1 != kRandomLength)
        return 0;
    for (const char c : name.substr(dash + 1)) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            return 0;
    }
    long long writer = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, writer);
    if (error != std::errc() || end != name.data() + dash || writer <= 0 ||
        writer > std::numeric_limits<pid_t>::max())
        return 0;
    return static_cast<pid_t>(writer);
}

bool ProcessRuns(pid_t process) { return ::kill(process, 0) == 0 || errno == EPERM; }

// Removes the file `path` named by WriterOf's rule when it is provably abandoned: its writer is
// another process that no longer runs, it is a regular file of this user with no other name,
// and nobody holds its lock. A writer on another machine that shares the folder holds the lock.
void RemoveIfAbandoned(const std::string& path, pid_t writer) {
    if (writer == ::getpid() || ProcessRuns(writer))
        return;
    const FileDescriptor file(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        return;
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() ||
        opened.st_nlink != 1)
        return;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Still the file that was looked at under that name: only then does the name go.
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink(path.c_str());
}

// Removes the abandoned new files of earlier writes of `target` (a writer killed between naming
// its new file and the rename).
void RemoveAbandonedSiblings(const std::string& target) {
    const std::string prefix = SavingPrefix(target);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(FolderOf(target), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (const pid_t writer = WriterOf(name, prefix); writer != 0)
            RemoveIfAbandoned(entry->path().string(), writer);
    }
}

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

// A new file in `folder` holding `data` with rights `mode`, flushed, under a fresh name
// beginning with `prefix` (OwnSavingPrefix), locked by this writer until `File` is closed.
struct TNewFile {
    FileDescriptor File;
    std::string Name; // empty when Error is set
    int Error = 0;
};

TNewFile WriteNewFile(const std::string& folder, const std::string& prefix, std::string_view data,
                      mode_t mode) {
    TNewFile made;
    // Unnamed while it is written; locked before it gets its name, so it is never seen unlocked.
    made.File.reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (made.File.valid()) {
        ::flock(made.File.get(), LOCK_EX | LOCK_NB);
        made.Error = FillFile(made.File.get(), data, mode);
        if (made.Error == 0)
            made.Name = NameAnonymousFile(made.File.get(), folder, prefix, made.Error);
        // Without /proc (or with a file system that cannot link it) the data go the named way.
        if (made.Error != ENOENT && made.Error != EOPNOTSUPP && made.Error != EXDEV)
            return made;
        made.Error = 0;
        made.File.reset(-1);
    }
    // Named from the start: its name carries this running process, so no other writer takes it
    // for abandoned in the moment before the lock.
    made.Name = folder + "/" + prefix + std::string(kRandomLength, 'X');
    made.File.reset(::mkostemp(made.Name.data(), O_CLOEXEC));
    if (!made.File.valid()) {
        made.Error = errno;
        made.Name.clear();
        return made;
    }
    ::flock(made.File.get(), LOCK_EX | LOCK_NB);
    made.Error = FillFile(made.File.get(), data, mode);
    if (made.Error != 0) {
        ::unlink(made.Name.c_str());
        made.Name.clear();
    }
    return made;
}

// Makes a rename or a new name in `folder` durable; a failure here leaves a complete file either way.
void SyncFolder(const std::string& folder) {
    const FileDescriptor folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.valid())
        ::fsync(folderHandle.get());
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
    RemoveAbandonedSiblings(target);

    TNewFile made = WriteNewFile(folder, OwnSavingPrefix(target), data, mode);
    if (made.Error != 0)
        return WriteFailure(path, made.Error);
    // Renamed while still locked; the data are on the disk already (fsync reported any write
    // error), so what close() says afterwards changes nothing.
    if (::rename(made.Name.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(made.Name.c_str());
        return WriteFailure(path, error);
    }
    made.File.reset(-1);
    SyncFolder(folder);
    return TOutcome::Success();
}

int CreateFileExclusively(const std::string& path, std::string_view data, mode_t mode) {
    const std::string folder = FolderOf(path);
    TNewFile made = WriteNewFile(folder, OwnSavingPrefix(path), data, mode);
    if (made.Error != 0)
        return made.Error;
    // link() never replaces: of several makers exactly one places its file.
    const int error = ::link(made.Name.c_str(), path.c_str()) == 0 ? 0 : errno;
    ::unlink(made.Name.c_str());
    if (error == 0)
        SyncFolder(folder);
    return error;
}

} // namespace quillfox
