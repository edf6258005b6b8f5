/*
 * Probes the disk for one path and returns the other unchecked, so a caller may be given a file
 * that does not exist.
 */
#include "common/companion_file.h"

namespace quillfox {

std::filesystem::path CompanionFilePath(const std::filesystem::path& programFolder,
                                        std::string_view installedFolder, std::string_view name) {
    std::filesystem::path beside = programFolder / name;
    std::error_code error;
    // A failed lookup lands in `error` and counts as absent instead of throwing.
    if (std::filesystem::exists(beside, error))
        return beside;
    return (programFolder / installedFolder / name).lexically_normal();
}

} // namespace quillfox
