/*
 * Checks how the refresh interval follows from the stored minutes and an override in seconds. Zero
 * or negative minutes switch the refresh off whatever the override says; otherwise a valid
 * override wins, and without one the minutes are held between 5 and 1440.
 */
#include "news/refresh_interval.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <optional>

namespace quillfox {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

struct IntervalCase {
    int storedMinutes;
    const char* environment; // QUILLFOX_REFRESH_SECONDS, null when unset
    // No value means that the refresh is off, which differs from an interval of zero.
    std::optional<seconds> expected;
};

class RefreshIntervalTest : public testing::TestWithParam<IntervalCase> {};

TEST_P(RefreshIntervalTest, IsOffUnlessTheSettingsSayOtherwiseAndNeverBelowFiveMinutesFromThem) {
    EXPECT_EQ(RefreshInterval(GetParam().storedMinutes, GetParam().environment), GetParam().expected);
}

// 4 is raised to 5 and 1441 lowered to 1440; the extreme integers show that neither end overflows
// on the way to seconds.
INSTANTIATE_TEST_SUITE_P(
    Settings, RefreshIntervalTest,
    testing::Values(IntervalCase{0, nullptr, std::nullopt}, IntervalCase{-1, nullptr, std::nullopt},
                    IntervalCase{INT_MIN, nullptr, std::nullopt}, IntervalCase{1, nullptr, minutes(5)},
                    IntervalCase{4, nullptr, minutes(5)}, IntervalCase{5, nullptr, minutes(5)},
                    IntervalCase{90, nullptr, minutes(90)}, IntervalCase{1440, nullptr, minutes(1440)},
                    IntervalCase{1441, nullptr, minutes(1440)},
                    IntervalCase{INT_MAX, nullptr, minutes(1440)}));

// The environment shortens the interval for tests, but never switches the refresh on.
INSTANTIATE_TEST_SUITE_P(
    Environment, RefreshIntervalTest,
    testing::Values(IntervalCase{0, "2", std::nullopt}, IntervalCase{-3, "2", std::nullopt},
                    IntervalCase{30, "2", seconds(2)}, IntervalCase{30, "1", seconds(1)},
                    IntervalCase{30, "86400", seconds(86400)}, IntervalCase{30, "86401", minutes(30)},
                    IntervalCase{30, "0", minutes(30)}, IntervalCase{30, "-2", minutes(30)},
                    IntervalCase{30, "", minutes(30)}, IntervalCase{30, " 2", minutes(30)},
                    IntervalCase{30, "2s", minutes(30)}, IntervalCase{30, "1e3", minutes(30)},
                    IntervalCase{30, "99999999999999999999", minutes(30)}));

TEST(RefreshIntervalTest, ReadsQuillfoxRefreshSecondsFromTheEnvironment) {
    ::setenv("QUILLFOX_REFRESH_SECONDS", "3", 1);
    // The form with one argument reads the variable itself. Three seconds is allowed, since the
    // five-minute floor applies to the stored minutes only.
    EXPECT_EQ(RefreshInterval(10), seconds(3));
    ::unsetenv("QUILLFOX_REFRESH_SECONDS");
    // The variable is looked up on each call, so removing it brings the setting back.
    EXPECT_EQ(RefreshInterval(10), minutes(10));
}

} // namespace
} // namespace quillfox
