#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The user's folder for "Desktop" (the desktop folder), "Programs" (the applications folder of
// the menus) or "AppData" (the configuration folder, $XDG_CONFIG_HOME), as QStandardPaths
// names them, always ending in '/'. Empty for any other name or when the folder cannot be
// determined as an absolute path; callers then write nothing.
std::string GetShellFolder(std::string_view name);

} // namespace quillfox
