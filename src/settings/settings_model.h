#pragma once

#include "feed/proxy.h"
#include "settings/window_positions.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// The size of the primary screen in pixels, as the caller measured it.
struct TScreenSize {
    int Width = 0;
    int Height = 0;
};

// Asks the desktop for its proxy. Called only when the settings say Autodetect.
using ProxyDetector = std::function<TDetectedProxy()>;

// The value stored under section/key, or nothing when the key is missing.
using SettingsLookup =
    std::function<std::optional<std::string>(std::string_view section, std::string_view key)>;

// What a stored Password value gives.
struct TOpenedPassword {
    TSecretText Plain; // the password to use
    // The value is well-formed sealed data that this user's key does not open (the key file is
    // lost, unreadable or another one): Plain is then empty, never the sealed text itself.
    bool Unopened = false;
};

// Turns the stored Password value into the plain password (a value that is not sealed data is
// the password in plain text).
using PasswordOpener = std::function<TOpenedPassword(std::string_view stored)>;

// Everything the settings file holds, as it lives in memory. The members start at zero and
// empty; DefaultSettings gives the defaults, which the table of keys (settings_model.cpp) states.
struct TSettings {
    std::string Version; // the version text found in the file; empty for a first run
    TProxy ProxySettings;
    std::int32_t SelTopic = 0;   // topic fetched at start: -1 none, 0 to 8
    std::int32_t SelCountry = 0; // national edition 0 to 30
    // Minutes between background downloads of the shown topic: 0 off, else 5 to 1440 (a stored
    // 1 to 4 counts as 5; see KnownRefreshMinutes).
    std::int32_t RefreshMinutes = 0;
    bool NotifyNew = false; // new headlines found while the window is hidden are announced
    TWindowPositions WindowPositions;
    std::string DateShown; // the day the daily notices were last shown
    // The stored password is sealed data that could not be opened; it is used as empty, stays
    // in the file as it is, and the user is told at start.
    bool PasswordUnopened = false;

    friend bool operator==(const TSettings&, const TSettings&) = default;
};

// One key of the file as SaveSettings writes it.
struct TSettingsEntry {
    std::string Section;
    std::string Key;
    std::string Value;

    friend bool operator==(const TSettingsEntry&, const TSettingsEntry&) = default;
};

// A stored integer: decimal text with an optional sign and surrounding blanks, within 32 bits.
// A missing key or any other text gives `fallback`.
std::int32_t ReadIntegerValue(const std::optional<std::string>& text, std::int32_t fallback);

// A stored Boolean: read as an integer, any value other than 0 is true; a missing key or text
// that is not a number gives `fallback`.
bool ReadBooleanValue(const std::optional<std::string>& text, bool fallback);

// The values of a file that does not exist: each key's default. The description window's
// default bounds (450 x 340) are centred on `screen`, integer division rounding toward zero.
TSettings DefaultSettings(TScreenSize screen);

// Reads every key in the file's order, each by its type; an integer outside its key's range
// reads as the key's default, so a stored SelTopic outside -1..8 reads as -1 and a SelCountry
// outside 0..30 as 29, and neither ever indexes the tables out of range. With Autodetect set,
// Enabled, Address and Port come from `detectProxy` and the stored credentials are not read.
TSettings ReadSettings(const SettingsLookup& lookup, const ProxyDetector& detectProxy, TScreenSize screen,
                       const PasswordOpener& openPassword);

// The keys SaveSettings writes, in the file's order: Version is always ProgramBuild, and the
// password is `protectedPassword` (what the caller made of the plain one). Line breaks inside
// text values become spaces, so a value can never start a new key; an integer outside its
// key's range is written as the key's default.
std::vector<TSettingsEntry> SettingsEntries(const TSettings& settings, const std::string& protectedPassword);

// An empty version means the file did not exist or had no version: the first-run About page.
bool IsFirstRun(std::string_view version);

// Any version other than ProgramBuild (an empty one too): the file is written anew at start,
// and keys this build does not know vanish.
bool SettingsNeedRewrite(std::string_view version);

// The settings file's name for an executable: its file name in lower case with the extension
// replaced by ".ini" (News.EXE gives news.ini; quillfox gives quillfox.ini).
std::string SettingsFileName(std::string_view executablePath);

} // namespace quillfox
