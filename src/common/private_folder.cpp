/*
 * Creates a folder path level by level, then checks and tightens the last level, stopping with the
 * system's error text.
 */
#include "common/private_folder.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace quillfox {

std::string MakePrivateFolder(const std::string& folder) {
    std::filesystem::path made;
    for (const auto& part : std::filesystem::path(folder)) {
        made /= part;
        // EEXIST also stands for a plain file, hence the directory check below.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return std::generic_category().message(errno);
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return std::generic_category().message(errno);
    if (!S_ISDIR(status.st_mode))
        return std::generic_category().message(ENOTDIR);
    // The mask includes the set-id and sticky bits, so 02700 is reset too.
    if ((status.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return std::generic_category().message(errno);
    return {};
}

} // namespace quillfox
