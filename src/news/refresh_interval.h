#pragma once

#include <chrono>
#include <optional>

namespace quillfox {

// The bounds of the background refresh as the settings give it, in minutes. 0 switches it off.
inline constexpr int kRefreshOff = 0;
inline constexpr int kMinRefreshMinutes = 5;
inline constexpr int kMaxRefreshMinutes = 1440;

// The stored `RefreshMinutes` as the program uses it: 0 (and any negative value, which no
// version writes) is off; any other value is held to 5 to 1440 minutes.
int KnownRefreshMinutes(int storedMinutes);

// How often the shown topic is downloaded in the background; none while the refresh is off.
// `environmentSeconds` is the value of QUILLFOX_REFRESH_SECONDS (null when unset): a whole
// number of seconds from 1 to 86400 replaces the interval of the settings, for tests only, and
// only while the settings have the refresh on; any other value is ignored.
std::optional<std::chrono::seconds> RefreshInterval(int storedMinutes, const char* environmentSeconds);

// The same with QUILLFOX_REFRESH_SECONDS read from the program's environment.
std::optional<std::chrono::seconds> RefreshInterval(int storedMinutes);

} // namespace quillfox
