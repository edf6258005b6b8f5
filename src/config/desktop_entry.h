#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// A desktop entry of type Application, as the shortcuts and the autostart entry write it.
struct TDesktopEntry {
    std::string Name;                 // shown name
    std::vector<std::string> Command; // program and its arguments, unquoted
    std::string WorkingFolder;        // the Path key; left out when empty
    std::string Icon;                 // an icon name or an absolute picture path; left out when empty
    // The launcher gives the program a startup id or activation token, with which the window
    // system lets it show its window in front; a program that starts hidden (at login, waiting in
    // the tray) shows no window to end the launch feedback, and its entry says false.
    bool StartupNotify = true;
};

// One argument of an Exec line: quoted in double quotes when it holds a blank or a character
// the desktop-entry format reserves, with ", `, $ and \ escaped inside the quotes; every "%" is
// doubled so that no argument is read as a field code.
std::string QuoteExecArgument(std::string_view argument);

// The Exec value for a program and its arguments (before the key file's own escaping). A program
// path holding "%" is run through "/bin/sh -c 'exec "$0" "$@"'" with the path as $0, so that
// GIO, which looks the program up before it un-doubles "%%", accepts the entry too.
std::string ExecLine(const std::vector<std::string>& command);

// A string value of a desktop entry line: backslash, line breaks and tabs escaped, a leading
// blank written as \s.
std::string EscapeDesktopValue(std::string_view value);

// The whole file: "[Desktop Entry]", Type=Application, Name, Exec, Path, Icon.
std::string DesktopEntryText(const TDesktopEntry& entry);

} // namespace quillfox
