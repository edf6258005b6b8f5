#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillfox::cli {

using Arguments = std::vector<std::string>;

// Each command takes the arguments after its name and returns the process exit status.
int RunVersion(const Arguments& arguments);
int RunRepair(const Arguments& arguments);
int RunRead(const Arguments& arguments);
int RunPlain(const Arguments& arguments);
// The fetch command, built only with the platform layer into the program kFetchProgramName.
int RunFetch(const Arguments& arguments);
// Runs that program, found beside this one, in place of this process (QUILLFOX_FEED_FETCH).
int RunFetchProgram(const Arguments& arguments);

inline constexpr std::string_view kFetchProgramName = "quillfox-feed-fetch";

} // namespace quillfox::cli
