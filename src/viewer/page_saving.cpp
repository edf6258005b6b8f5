/*
 * Turns the save dialog's answer into a file: the filter index gives the kind, the kind completes
 * the name and shapes the bytes, and the bytes go out through a POSIX descriptor. PlanSave only
 * looks at the file system and WriteSavedPage changes it, overwriting or refusing an existing name
 * as its caller decides.
 */
#include "viewer/page_saving.h"

#include "viewer/inert_html.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace quillfox {

std::optional<TSaveKind> SaveKindOfFilter(int filterIndex) {
    switch (filterIndex) {
    case 1:
        return TSaveKind::skWebPage;
    case 2:
        return TSaveKind::skText;
    default:
        return std::nullopt;
    }
}

std::string SaveExtension(TSaveKind kind) { return kind == TSaveKind::skWebPage ? ".htm" : ".txt"; }

std::string CompleteSaveName(const std::string& fileName, TSaveKind kind) {
    const std::string::size_type slash = fileName.rfind('/');
    // Only the part after the last slash counts, so a dot in a folder's name does not: "/a.b/page"
    // becomes "/a.b/page.htm", while "/a/.page" stays as it is.
    const std::string::size_type lastStart = slash == std::string::npos ? 0 : slash + 1;
    if (fileName.find('.', lastStart) != std::string::npos)
        return fileName;
    return fileName + SaveExtension(kind);
}

TSaveTarget PlanSave(const std::string& chosenName, TSaveKind kind) {
    TSaveTarget target;
    target.FileName = CompleteSaveName(chosenName, kind);
    target.MayReplace = target.FileName == chosenName;
    if (!target.MayReplace) {
        std::error_code error;
        // symlink_status does not follow a link, which is why a dangling one counts as existing.
        // With the error code it does not throw, and a lookup that fails counts as nothing there.
        target.AskBeforeReplacing =
            std::filesystem::exists(std::filesystem::symlink_status(target.FileName, error));
    }
    return target;
}

std::string SavedFileBytes(TSaveKind kind, const std::string& bodyUtf8) {
    if (kind == TSaveKind::skText)
        return bodyUtf8;
    return std::string(SavedPageHead) + InertBodyHtml(bodyUtf8) + "</body></html>";
}

namespace {

// Closes a descriptor once, when the owner goes.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : fd_(fd) {}
    ~TFileDescriptor() { Close(); }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now; false (errno set) when the close reports a failed write.
    bool Close() {
        if (fd_ < 0)
            return true;
        const int result = ::close(fd_);
        // Forgetting the number keeps the destructor from closing it again, when it may already
        // belong to another file.
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

TOutcome Failure(const char* what, const std::string& path, int error) {
    return TOutcome::Failure(std::string(what) + " \"" + path + "\". " + std::strerror(error));
}

} // namespace

TOutcome WriteSavedPage(const std::string& path, const std::string& bytes, bool replaceExisting) {
    // With O_EXCL the check and the creation are one step: a file that appears after PlanSave
    // looked makes the open fail instead of being overwritten.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replaceExisting ? O_TRUNC : O_EXCL);
    TFileDescriptor file(::open(path.c_str(), flags, 0666));
    if (file.get() < 0) {
        // Kept at once, since building the message may change errno.
        const int error = errno;
        return Failure("Cannot create file", path, error);
    }
    const char* next = bytes.data();
    std::string::size_type left = bytes.size();
    int error = 0;
    while (left > 0 && error == 0) {
        // A write may take fewer bytes than asked, so the loop goes on behind those taken; after
        // an interruption by a signal (EINTR) it repeats the call with the same bytes.
        const ssize_t written = ::write(file.get(), next, left);
        if (written < 0) {
            if (errno != EINTR)
                error = errno;
        } else {
            next += written;
            left -= static_cast<std::string::size_type>(written);
        }
    }
    // The close runs after a failed write too, but its error counts only when there is no earlier
    // one, so the first cause is reported.
    if (!file.Close() && error == 0)
        error = errno;
    if (error != 0) {
        // A new file that only holds part of the page is of no use; a replaced one is already
        // gone, so what was written stays for the user to see.
        if (!replaceExisting)
            ::unlink(path.c_str());
        return Failure("Cannot write file", path, error);
    }
    return TOutcome::Success();
}

} // namespace quillfox
