#pragma once

#include "common/atomic_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// The file name of a shortcut on the desktop and in the applications folder.
inline constexpr const char* kShortcutFileName = "Quillfox.desktop";

// The autostart entry's file name in $XDG_CONFIG_HOME/autostart/; the entry is recognised by
// this name alone, whatever it holds.
inline constexpr const char* kAutostartFileName = "quillfox-reader.desktop";

// Writes the desktop entry `linkPath` (Type Application, Name `descText`, Exec `target` with
// `arguments` in desktop-entry quoting, Path `workFolder`, Icon `iconFile`), executable bit
// set. Nothing is written when the folder of `linkPath` does not exist.
TOutcome CreateShortcut(const std::string& workFolder, const std::string& target,
                        const std::vector<std::string>& arguments, const std::string& linkPath,
                        const std::string& descText, const std::string& iconFile);

// GetShellFolder(`shellFolderName`) + kShortcutFileName; empty when the folder is unknown.
std::string ShortcutPath(std::string_view shellFolderName);

// Whether the shortcut file exists in that folder (the configuration window's box).
bool ShortcutExists(std::string_view shellFolderName);

// A box of the configuration window ("Desktop" or "Programs") was switched: an existing
// shortcut is removed, and when `checked` a fresh one is written for `executablePath` (Name
// ProgramCaption, Path its folder, Icon `iconFile`). A missing applications folder is made; a
// missing desktop folder is a failure that names it. Failures are reported in the result.
TOutcome SetShortcut(std::string_view shellFolderName, bool checked, const std::string& executablePath,
                     const std::string& iconFile);

// $XDG_CONFIG_HOME/autostart/ + kAutostartFileName; empty when the configuration folder is unknown.
std::string AutostartEntryPath();

// Whether the autostart entry exists: the program then starts hidden in the tray.
bool AutostartEntryExists();

// The "Launch at login" box was switched. Checked: when no entry exists, one is written that
// starts `executablePath`, with the installed icon's theme name kDesktopId as its icon (an
// existing entry is left as it is). Unchecked: the entry is removed.
// A failure to write names the file and the reason.
TOutcome SetAutostart(bool checked, const std::string& executablePath);

} // namespace quillfox
