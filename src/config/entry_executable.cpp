/*
 * Picks the path that desktop entries should start, judging whether the two paths name one file by
 * device and inode number rather than by spelling.
 */
#include "config/entry_executable.h"

#include <sys/stat.h>

namespace quillfox {

namespace {

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // An empty path or a failed stat counts as no match, so EntryExecutable falls back to the
    // running path.
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

std::string EntryExecutable(const std::string& runningExecutable, const std::string& installedExecutable) {
    const bool absolute = !installedExecutable.empty() && installedExecutable.front() == '/';
    return absolute && IsSameFile(runningExecutable, installedExecutable) ? installedExecutable
                                                                          : runningExecutable;
}

} // namespace quillfox
