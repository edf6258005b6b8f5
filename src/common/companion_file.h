#pragma once

#include <filesystem>
#include <string_view>

namespace quillfox {

// Where a program finds a file of its own installation (a helper program, a module) named
// `name`: beside the program in the build tree, else in the installed layout's folder
// `installedFolder`, given relative to the program's folder `programFolder`.
std::filesystem::path CompanionFilePath(const std::filesystem::path& programFolder,
                                        std::string_view installedFolder, std::string_view name);

} // namespace quillfox
