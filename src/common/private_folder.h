#pragma once

#include <string>

namespace quillfox {

// Makes every missing level of `folder` with mode 0700 and holds `folder` itself to 0700 (the
// program's own folder: what it keeps there is for this user alone). Levels above it that
// already existed keep their mode. Empty on success, else the reason.
std::string MakePrivateFolder(const std::string& folder);

} // namespace quillfox
