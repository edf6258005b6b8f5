#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace quillfox {

// The outcome of a write: Ok, or the message for the user that names the file and the reason.
struct TWriteResult {
    bool Ok = true;
    std::string Message;

    static TWriteResult Success() { return {}; }
    static TWriteResult Failure(std::string message) { return {false, std::move(message)}; }
};

// Writes `data` to a new file beside `path` with the access rights `mode`, flushes it to the disk
// and renames it over `path`. A crash or a full disk leaves the old file as it was; a failure
// removes the new file and says which file and why ("Cannot write the file "...": reason.").
TWriteResult WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode);

} // namespace quillfox
