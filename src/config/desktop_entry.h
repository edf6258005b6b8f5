#pragma once

#include <optional>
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
};

// One argument of an Exec line: quoted in double quotes when it holds a blank or a character
// the desktop-entry format reserves, with ", `, $ and \ escaped inside the quotes; every "%" is
// doubled so that no argument is read as a field code.
std::string QuoteExecArgument(std::string_view argument);

// The Exec value for a program and its arguments (before the key file's own escaping).
std::string ExecLine(const std::vector<std::string>& command);

// A string value of a desktop entry line: backslash, line breaks and tabs escaped, a leading
// blank written as \s.
std::string EscapeDesktopValue(std::string_view value);

// The whole file: "[Desktop Entry]", Type=Application, Name, Exec, Path, Icon.
std::string DesktopEntryText(const TDesktopEntry& entry);

// Splits an Exec value into the program and its arguments by the desktop-entry quoting rules,
// then puts `address` in place of the field codes %u %U %f %F (as one argument, unchanged;
// inside a longer argument it is put in at that spot), turns "%%" into "%" and drops every other
// field code. Without one of the four codes the address becomes the last argument. Nothing when
// the line has no program, an unclosed quote, or a field code in the program's place (the
// address is never run itself).
std::optional<std::vector<std::string>> ExpandExecLine(std::string_view exec, std::string_view address);

// The address's scheme in lower case ("https" for "HTTPS://x"), or empty when it has none.
std::string AddressScheme(std::string_view address);

// Only http and https addresses with something after "//", and mailto addresses with something
// after the colon, are ever handed to another program.
bool IsOpenableAddress(std::string_view address);

} // namespace quillfox
