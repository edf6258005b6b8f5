/*
 * Checks how stored settings text becomes a TSettings value and how that value goes back out as
 * ordered entries, with no file involved. The reading tests fill a map of section and key pairs,
 * wrap it with LookupIn and hand it to ReadSettings with a proxy detector, a screen size and
 * PlainPassword, so a result shows which input it came from. The other tests call smaller rules
 * directly, such as number parsing and version checks.
 */
#include "settings/settings_model.h"

#include "common/program_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace quillfox {
namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// The returned lookup holds a reference to the map, so the map must outlive it; the tests keep
// theirs in a named local. A missing key gives nullopt, distinct from a stored empty text.
SettingsLookup LookupIn(const Values& values) {
    return [&values](std::string_view section, std::string_view key) -> std::optional<std::string> {
        const auto found = values.find({std::string(section), std::string(key)});
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

// The prefix shows whether a password went through the opener: an unread one stays "", while even
// an empty one would come out as "opened:".
TOpenedPassword PlainPassword(std::string_view stored) { return {"opened:" + std::string(stored)}; }

constexpr TScreenSize kScreen{1024, 768};

TEST(SettingsModel, MissingFileReadsAsDefaults) {
    const Values none;
    const TSettings settings = ReadSettings(LookupIn(none), nullptr, kScreen, PlainPassword);
    EXPECT_EQ(settings, DefaultSettings(kScreen));
    EXPECT_TRUE(settings.ProxySettings.Autodetect);
    EXPECT_FALSE(settings.ProxySettings.Enabled);
    EXPECT_EQ(settings.SelTopic, -1);
    EXPECT_EQ(settings.SelCountry, 29);
    EXPECT_TRUE(IsFirstRun(settings.Version));
    EXPECT_TRUE(SettingsNeedRewrite(settings.Version));
}

TEST(SettingsModel, DescriptionWindowIsCentredOnTheScreen) {
    const TWindowPositions positions = DefaultSettings({1024, 768}).WindowPositions;
    // Centring halves the space the window leaves free: (1024 - 450) / 2 = 287 and (768 - 340) / 2
    // = 214.
    EXPECT_EQ(positions.DescrX, 287);
    EXPECT_EQ(positions.DescrY, 214);
    EXPECT_EQ(positions.DescrW, 450);
    EXPECT_EQ(positions.DescrH, 340);
    EXPECT_EQ(positions.MainX, 120);
    EXPECT_EQ(positions.MainY, 120);
    EXPECT_EQ(positions.MainW, 380);
    EXPECT_EQ(positions.MainH, 250);
    // Integer division rounds toward zero, also for a screen smaller than the window.
    EXPECT_EQ(DefaultSettings({300, 200}).WindowPositions.DescrX, -75);
    // (201 - 340) / 2 is -69.5, so -69 proves the direction; rounding down would give -70. The -75
    // above is exact and cannot tell.
    EXPECT_EQ(DefaultSettings({301, 201}).WindowPositions.DescrY, -69);
}

TEST(SettingsModel, IntegerReadingRules) {
    struct Case {
        std::optional<std::string> text;
        std::int32_t expected;
    };
    // No input has the value 7, so a 7 means the text was refused. The whole text must be a
    // number: "12abc" gives 7, not 12, while outer blanks and a plus sign pass. 2147483648 is one
    // above the 32-bit maximum and falls back instead of being clamped.
    const Case cases[] = {
        {std::nullopt, 7},
        {"", 7},
        {"abc", 7},
        {"12abc", 7},
        {"0x10", 7},
        {"-", 7},
        {"42", 42},
        {"-5", -5},
        {"+3", 3},
        {" 8 ", 8},
        {"100", 100},
        {"2147483647", 2147483647},
        {"2147483648", 7},
        {"-2147483648", -2147483647 - 1},
        {"99999999999999999999", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIntegerValue(c.text, 7), c.expected) << (c.text ? *c.text : "(missing)");
}

TEST(SettingsModel, BooleanReadingRules) {
    EXPECT_TRUE(ReadBooleanValue(std::nullopt, true));
    EXPECT_FALSE(ReadBooleanValue(std::string("0"), true));
    EXPECT_TRUE(ReadBooleanValue(std::string("1"), false));
    EXPECT_TRUE(ReadBooleanValue(std::string("-3"), false));
    // Text that is no number leaves the given default, so the same "yes" reads as true here and as
    // false in the next line.
    EXPECT_TRUE(ReadBooleanValue(std::string("yes"), true));
    EXPECT_FALSE(ReadBooleanValue(std::string("yes"), false));
}

TEST(SettingsModel, StoredTopicAndEditionOutsideTheTablesReadAsDefaults) {
    struct Case {
        std::string topic, country;
        std::int32_t expectedTopic, expectedCountry;
    };
    // Topics 0 to 8 and editions 0 to 30 are kept; 9 and 31 are the first ones refused. The two
    // are judged apart: "-7" with "5" resets the topic but keeps the edition.
    const Case cases[] = {
        {"abc", "abc", -1, 29}, {"8", "30", 8, 30}, {"0", "0", 0, 0},     {"9", "31", -1, 29},
        {"-1", "-1", -1, 29},   {"-7", "5", -1, 5}, {"12", "99", -1, 29},
    };
    for (const Case& c : cases) {
        const Values values = {{{"Miscellaneous", "SelTopic"}, c.topic},
                               {{"Miscellaneous", "SelCountry"}, c.country}};
        const TSettings settings = ReadSettings(LookupIn(values), nullptr, kScreen, PlainPassword);
        EXPECT_EQ(settings.SelTopic, c.expectedTopic) << c.topic;
        EXPECT_EQ(settings.SelCountry, c.expectedCountry) << c.country;
    }
}

TEST(SettingsModel, RefreshMinutesBeyondADayOrBelowZeroReadAsOff) {
    // 1440 minutes are 24 hours, the longest interval kept; 1441 turns into 0 and is not cut back
    // to 1440.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"0", 0}, {"3", 3}, {"5", 5}, {"1440", 1440}, {"1441", 0}, {"-5", 0}, {"abc", 0}, {"99999999999", 0},
    };
    for (const auto& [stored, expected] : cases) {
        const Values values = {{{"Miscellaneous", "RefreshMinutes"}, stored}};
        EXPECT_EQ(ReadSettings(LookupIn(values), nullptr, kScreen, PlainPassword).RefreshMinutes, expected)
            << stored;
    }
}

TEST(SettingsModel, AutodetectTakesTheDesktopProxyAndLeavesStoredCredentialsUnread) {
    const Values values = {
        {{"Proxy", "Autodetect"}, "1"},           {{"Proxy", "Enabled"}, "0"},
        {{"Proxy", "Address"}, "stored.invalid"}, {{"Proxy", "Port"}, "1"},
        {{"Proxy", "Authenticate"}, "1"},         {{"Proxy", "Username"}, "alice"},
        {{"Proxy", "Password"}, "secret"},
    };
    int calls = 0;
    const ProxyDetector detector = [&calls] {
        ++calls;
        return TDetectedProxy{"proxy.invalid", "3128"};
    };
    const TProxy proxy = ReadSettings(LookupIn(values), detector, kScreen, PlainPassword).ProxySettings;
    EXPECT_EQ(calls, 1);
    // Enabled follows the detector's answer, since "0" is stored. The password is "" and not
    // "opened:secret", so the stored one did not get through.
    EXPECT_EQ(proxy, (TProxy{true, true, "proxy.invalid", "3128", false, "", ""}));

    // An address without a port does not count as a found proxy.
    const ProxyDetector nothingFound = [] { return TDetectedProxy{"proxy.invalid", ""}; };
    EXPECT_FALSE(ReadSettings(LookupIn(values), nothingFound, kScreen, PlainPassword).ProxySettings.Enabled);
}

TEST(SettingsModel, WithoutAutodetectTheStoredProxyIsReadAndThePasswordOpened) {
    const Values values = {
        {{"Proxy", "Autodetect"}, "0"},          {{"Proxy", "Enabled"}, "1"},
        {{"Proxy", "Address"}, "proxy.invalid"}, {{"Proxy", "Port"}, "8080"},
        {{"Proxy", "Authenticate"}, "1"},        {{"Proxy", "Username"}, "alice"},
        {{"Proxy", "Password"}, "c2VhbGVk"},
    };
    const ProxyDetector mustNotRun = [] {
        ADD_FAILURE() << "the detector runs only with Autodetect";
        return TDetectedProxy{};
    };
    const TProxy proxy = ReadSettings(LookupIn(values), mustNotRun, kScreen, PlainPassword).ProxySettings;
    EXPECT_EQ(proxy, (TProxy{false, true, "proxy.invalid", "8080", true, "alice", "opened:c2VhbGVk"}));
}

TEST(SettingsModel, EntriesFollowTheFileOrder) {
    TSettings settings = DefaultSettings(kScreen);
    settings.Version = "000001";
    // The line break in the user name would split an entry in a line-based file, so a space is
    // expected instead. The password entry takes the second argument of SettingsEntries, not
    // "plain".
    settings.ProxySettings = {false, true, "proxy.invalid", "8080", true, "al\nice", "plain"};
    settings.SelTopic = 3;
    settings.SelCountry = 4;
    settings.RefreshMinutes = 30;
    settings.NotifyNew = true;
    settings.DateShown = "2026-12-15";
    const std::vector<TSettingsEntry> expected = {
        {ProgramShortName(), "Version", "010000"},
        {"Proxy", "Autodetect", "0"},
        {"Proxy", "Enabled", "1"},
        {"Proxy", "Address", "proxy.invalid"},
        {"Proxy", "Port", "8080"},
        {"Proxy", "Authenticate", "1"},
        {"Proxy", "Username", "al ice"},
        {"Proxy", "Password", "PROTECTED"},
        {"Miscellaneous", "SelTopic", "3"},
        {"Miscellaneous", "SelCountry", "4"},
        {"Miscellaneous", "RefreshMinutes", "30"},
        {"Miscellaneous", "NotifyNew", "1"},
        {"Positions", "MainX", "120"},
        {"Positions", "MainY", "120"},
        {"Positions", "MainW", "380"},
        {"Positions", "MainH", "250"},
        {"Positions", "DescrX", "287"},
        {"Positions", "DescrY", "214"},
        {"Positions", "DescrW", "450"},
        {"Positions", "DescrH", "340"},
        {"Popups", "DateShown", "2026-12-15"},
    };
    EXPECT_EQ(SettingsEntries(settings, "PROTECTED"), expected);
}

TEST(SettingsModel, VersionRule) {
    // A higher version needs a rewrite too, so the rule is not just "older than". A first run is
    // told by the empty version; 000900 is not one.
    EXPECT_FALSE(SettingsNeedRewrite("010000"));
    EXPECT_TRUE(SettingsNeedRewrite("010001"));
    EXPECT_TRUE(SettingsNeedRewrite(""));
    EXPECT_TRUE(IsFirstRun(""));
    EXPECT_FALSE(IsFirstRun("000900"));
}

TEST(SettingsModel, SettingsFileNameComesFromTheExecutable) {
    EXPECT_EQ(SettingsFileName("/opt/x/News.EXE"), "news.ini");
    EXPECT_EQ(SettingsFileName("/usr/bin/quillfox"), "quillfox.ini");
    // Only the last extension is dropped, and the dots in the directory name play no part.
    EXPECT_EQ(SettingsFileName("/home/u/my.app.d/Quill.Fox.bin"), "quill.fox.ini");
    EXPECT_EQ(SettingsFileName("quillfox"), "quillfox.ini");
}

} // namespace
} // namespace quillfox
