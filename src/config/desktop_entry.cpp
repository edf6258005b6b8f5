#include "config/desktop_entry.h"

namespace quillfox {

namespace {

constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

bool IsEscapedInQuotes(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

// Splits on blanks; double quotes group, and inside them a backslash takes the next character
// literally. Returns nothing for an unclosed quote or a dangling backslash inside quotes.
std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 >= exec.size())
                    return std::nullopt;
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

bool IsAddressCode(char code) { return code == 'u' || code == 'U' || code == 'f' || code == 'F'; }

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
    return text;
}

std::optional<std::vector<std::string>> ExpandExecLine(std::string_view exec, std::string_view address) {
    const std::optional<std::vector<std::string>> split = SplitExecLine(exec);
    if (!split || split->empty())
        return std::nullopt;

    std::vector<std::string> command;
    bool addressPlaced = false;
    for (const std::string& argument : *split) {
        std::string expanded;
        bool onlyDroppedCodes = true;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] != '%') {
                expanded += argument[i];
                onlyDroppedCodes = false;
                continue;
            }
            if (i + 1 >= argument.size())
                break; // a lone "%" at the end carries nothing
            const char code = argument[++i];
            if (code == '%') {
                expanded += '%';
                onlyDroppedCodes = false;
            } else if (IsAddressCode(code)) {
                if (command.empty())
                    return std::nullopt; // the address would become the program
                expanded.append(address);
                onlyDroppedCodes = false;
                addressPlaced = true;
            }
        }
        if (!onlyDroppedCodes)
            command.push_back(std::move(expanded));
    }
    if (command.empty() || command.front().empty())
        return std::nullopt;
    if (!addressPlaced)
        command.emplace_back(address);
    return command;
}

std::string AddressScheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = address[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        const bool allowed =
            (c >= 'a' && c <= 'z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!allowed)
            return {};
        scheme += c;
    }
    return scheme;
}

bool IsOpenableAddress(std::string_view address) {
    const std::string scheme = AddressScheme(address);
    const std::string_view rest = address.substr(scheme.size() + (scheme.empty() ? 0 : 1));
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    if (scheme == "mailto")
        return !rest.empty();
    return false;
}

} // namespace quillfox
