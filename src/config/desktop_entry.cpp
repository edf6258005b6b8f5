#include "config/desktop_entry.h"

namespace quillfox {

namespace {

constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

bool IsEscapedInQuotes(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

// A program path holding "%" is started through /bin/sh, which runs it by its path given as $0:
// GIO looks the program of an Exec line up before it turns "%%" into "%", so it rejects such a
// path as the program, while an argument of it is un-doubled as it should be.
constexpr const char* kShellStarter = "/bin/sh";
constexpr std::string_view kRunFirstArgument = "exec \"$0\" \"$@\"";

} // namespace

std::string QuoteExecArgument(std::string_view argument) {
    std::string percentDoubled;
    for (const char c : argument) {
        percentDoubled += c;
        if (c == '%')
            percentDoubled += '%';
    }
    const bool needsQuotes =
        argument.empty() || argument.find_first_of(kReservedInExec) != std::string_view::npos;
    if (!needsQuotes)
        return percentDoubled;
    std::string quoted = "\"";
    for (const char c : percentDoubled) {
        if (IsEscapedInQuotes(c))
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string ExecLine(const std::vector<std::string>& command) {
    std::string line;
    if (!command.empty() && command.front().find('%') != std::string::npos)
        line = std::string(kShellStarter) + " -c " + QuoteExecArgument(kRunFirstArgument);
    for (const std::string& argument : command) {
        if (!line.empty())
            line += ' ';
        line += QuoteExecArgument(argument);
    }
    return line;
}

std::string EscapeDesktopValue(std::string_view value) {
    std::string escaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case ' ':
            escaped += i == 0 ? "\\s" : " ";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string DesktopEntryText(const TDesktopEntry& entry) {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + EscapeDesktopValue(entry.Name) + "\n";
    text += "Exec=" + EscapeDesktopValue(ExecLine(entry.Command)) + "\n";
    if (!entry.WorkingFolder.empty())
        text += "Path=" + EscapeDesktopValue(entry.WorkingFolder) + "\n";
    if (!entry.Icon.empty())
        text += "Icon=" + EscapeDesktopValue(entry.Icon) + "\n";
    text += "Terminal=false\n";
    text += entry.StartupNotify ? "StartupNotify=true\n" : "StartupNotify=false\n";
    return text;
}

} // namespace quillfox
