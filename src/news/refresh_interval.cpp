/*
 * Works out the interval between background downloads from a stored setting and an optional
 * override in the environment. The setting is normalised first and decides whether there is a
 * refresh at all; the override then replaces its length.
 */
#include "news/refresh_interval.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace quillfox {

namespace {

constexpr int kMaxEnvironmentSeconds = 24 * 60 * 60;

// A whole number of seconds from 1 to a day, the whole text; none otherwise.
std::optional<int> EnvironmentSeconds(const char* value) {
    if (value == nullptr)
        return std::nullopt;
    const std::string_view text = value;
    int seconds = 0;
    // from_chars skips no spaces and takes no plus sign; "30s" parses as 30 but leaves `end` at
    // the "s", so it is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || seconds < 1 ||
        seconds > kMaxEnvironmentSeconds)
        return std::nullopt;
    return seconds;
}

} // namespace

int KnownRefreshMinutes(int storedMinutes) {
    // Tested before the clamp, which would turn 0 into 5 minutes.
    if (storedMinutes <= kRefreshOff)
        return kRefreshOff;
    return std::clamp(storedMinutes, kMinRefreshMinutes, kMaxRefreshMinutes);
}

std::optional<std::chrono::seconds> RefreshInterval(int storedMinutes, const char* environmentSeconds) {
    const int minutes = KnownRefreshMinutes(storedMinutes);
    if (minutes == kRefreshOff)
        return std::nullopt;
    // Not held to the minimum of the settings: "10" gives ten seconds.
    if (const std::optional<int> seconds = EnvironmentSeconds(environmentSeconds))
        return std::chrono::seconds(*seconds);
    return std::chrono::minutes(minutes);
}

std::optional<std::chrono::seconds> RefreshInterval(int storedMinutes) {
    return RefreshInterval(storedMinutes, std::getenv("QUILLFOX_REFRESH_SECONDS"));
}

} // namespace quillfox
