#pragma once

#include <string>
#include <vector>

namespace quillfox::cli {

using Arguments = std::vector<std::string>;

// Each command takes the arguments after its name and returns the process exit status.
int RunVersion(const Arguments& arguments);
int RunRepair(const Arguments& arguments);
int RunRead(const Arguments& arguments);
int RunPlain(const Arguments& arguments);
// Built only with the platform layer (QUILLFOX_FEED_FETCH).
int RunFetch(const Arguments& arguments);

} // namespace quillfox::cli
