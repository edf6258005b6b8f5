#pragma once

#include "common/atomic_file.h"
#include "settings/settings_model.h"

#include <string>

namespace quillfox {

// The program's settings folder with a trailing '/': the configuration folder, then
// ParentFolderName, then ProgramShortName. Levels that are missing are made with mode 0700,
// and the settings folder itself is held to 0700; folders the user already had keep their
// mode. Empty when the configuration folder is unknown or a level can neither be found nor made.
std::string GetAppDataFolder();

// The settings file of the running program: GetAppDataFolder followed by SettingsFileName of
// `executablePath`. Empty when there is no settings folder: nothing is then read (defaults)
// and a save fails with a message, so the file never lands in the current folder.
std::string SettingsFilePath(const std::string& executablePath);

// The name of the program's executable, which names its settings file ("quillfox.ini").
inline constexpr const char* ProgramExecutableName = "quillfox";

// The settings file of the program itself, for tools that run beside it under another name:
// SettingsFilePath of ProgramExecutableName.
std::string ProgramSettingsFilePath();

// The file beside the settings that holds this user's key for the proxy password.
std::string PasswordKeyFile(const std::string& settingsFile);

// Gives an existing regular file back its owner's write permission; anything else, a symbolic
// link included (its target is never touched), is left alone.
void ClearReadOnly(const std::string& path);

// Reads the settings file (through a symbolic link too). A missing, unreadable, oversized or
// garbled file, a missing key and a value that is not a number all give the defaults; the first
// occurrence of a key or section wins. With Autodetect set, `detectProxy` supplies Enabled,
// Address and Port. The version found is in the result's Version. A stored password that is
// sealed but cannot be opened reads as empty with PasswordUnopened set.
TSettings LoadSettings(const std::string& settingsFile, const ProxyDetector& detectProxy, TScreenSize screen);

// The message shown at start when LoadSettings set PasswordUnopened.
std::string UnopenedPasswordMessage(const std::string& settingsFile);

// The desktop's proxy for http addresses, as the settings take it where they say Autodetect.
TDetectedProxy DetectHttpProxy();

enum class TSaveMode {
    Update, // keep the keys of the file this build does not know (every close)
    Fresh,  // write only this build's keys, sections in the table's order (version change)
};

// Writes every key (Version "010000", the password protected) to a new file renamed over the
// old one, mode 0600. A settings file that is a symbolic link stays one: its target is written
// the same way and keeps its mode. A stored password that is sealed but cannot be opened stays
// as it is while the password in `settings` is empty. On failure the old file is untouched and
// the result names the file and the reason.
TOutcome SaveSettings(const std::string& settingsFile, const TSettings& settings,
                      TSaveMode mode = TSaveMode::Update);

// The deferred startup's rule: when `version` (what LoadSettings found) is not ProgramBuild,
// the file is written anew from `settings`, so keys this build does not know vanish.
TOutcome RewriteSettingsIfOtherVersion(const std::string& settingsFile, const TSettings& settings);

} // namespace quillfox
