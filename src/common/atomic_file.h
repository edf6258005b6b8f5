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
// The new file has no name while it is written (O_TMPFILE): a process killed then leaves
// nothing behind. It is named ".<name>.saving-XXXXXX" only for the moment between being made
// whole and the rename; such a name left by a kill in that moment is removed by the next write
// of the same file. Writers of one file are therefore expected one at a time (the program runs
// once per user). Where the file system has no O_TMPFILE, the same name holds the data while
// it is written, with the same clean-up.
TOutcome WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode,
                             LinkedPath linked = LinkedPath::Replace);

} // namespace quillfox
