#pragma once

#include "common/outcome.h"

#include <sys/types.h>

#include <string>
#include <string_view>

namespace quillfox {

// What a write does when `path` is a symbolic link.
enum class LinkedPath {
    Replace,     // the link is replaced by a regular file
    WriteTarget, // the link stays and its final target is written (a missing target is made);
                 // an existing target keeps its permission bits, whatever `mode` says
};

// Writes `data` to a new file of access rights `mode` beside `path` (beside the link's target
// with LinkedPath::WriteTarget), flushes it to the disk and renames it over the old one. A
// crash or a full disk leaves the old file as it was; a failure says which file and why
// ("Cannot write the file "...": reason.").
//
// The new file has no name while it is written (O_TMPFILE), so a process killed then leaves
// nothing behind; where the file system has no O_TMPFILE it is named from the start. Its name,
// ".<name>.saving-<process id>-<random>", carries its writer, and the writer holds a lock on
// it (flock) until the rename. A file of that name is abandoned when its writer no longer runs
// and nobody holds its lock; a write removes the abandoned files beside its target that belong
// to this user, and never another file, so writers of one file may run side by side.
TOutcome WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode,
                             LinkedPath linked = LinkedPath::Replace);

// Makes `path` holding `data` with access rights `mode`, only when no file or link of that name
// exists: the file is written and flushed under a temporary name as above and then linked into
// place, so it appears whole or not at all, and of several makers exactly one succeeds. 0 on
// success, EEXIST when the name was taken (by then or before), else the error.
int CreateFileExclusively(const std::string& path, std::string_view data, mode_t mode);

} // namespace quillfox
