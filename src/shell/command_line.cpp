/*
 * Recognises the program's own options and composes the help and version texts. ReadCommandLine
 * only classifies the arguments and changes nothing; the caller acts on the result. Both texts are
 * returned as strings ending in a line break, so printing them and handling a failed write are
 * also the caller's part.
 */
#include "shell/command_line.h"

#include "common/ascii_text.h"
#include "common/install_facts.h"
#include "common/program_texts.h"

#include <string_view>

namespace quillfox {

CommandLineRequest ReadCommandLine(int argc, const char* const* argv) {
    // Starts at 1 because argv[0] is the program's name; the null test also ends the scan if argc
    // counts past the terminator.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        // The whole argument must match, so "--help=x" is left alone, and the first match wins:
        // "--version -h" gives Version. The value of another option is not told apart: in
        // "-platform --help" the second word still asks for help.
        if (argument == "-h" || argument == "--help")
            return CommandLineRequest::Help;
        if (argument == "--version")
            return CommandLineRequest::Version;
    }
    return CommandLineRequest::Run;
}

std::string HelpText() {
    // The variable's name is printed, not its value, so the text does not depend on the user's
    // environment.
    const std::string settingsFolder =
        "$XDG_CONFIG_HOME/" + ParentFolderName() + "/" + ProgramShortName() + "/";
    // UID stays in the text as a placeholder.
    const std::string instanceName = AsciiLowerCase(ProgramShortName()) + "-UID";
    // Neighbouring literals join before any + is applied, so each + has a std::string on one side.
    // When inserting a line, keep it that way: two bare literals with a + between them do not
    // compile.
    return "Usage: quillfox [--help | --version] [QT-OPTIONS]\n"
           "\n" +
           ProgramCaption() +
           " lists the headlines of a news feed and shows its items. One instance runs\n"
           "per user: a second start brings the running window to the front and ends.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and end\n"
           "      --version  print the version and end\n"
           "Every other argument goes to Qt, for example -platform NAME or -display DISPLAY.\n"
           "\n"
           "Files (XDG_CONFIG_HOME is ~/.config and XDG_DATA_HOME ~/.local/share when unset):\n"
           "  " +
           settingsFolder +
           "quillfox.ini\n"
           "        the settings\n"
           "  " +
           settingsFolder +
           "password.key\n"
           "        the key that seals the proxy password in the settings\n"
           "  " +
           settingsFolder +
           "headlines.sqlite\n"
           "        the last list of each topic and the read marks (mode 0600)\n"
           "  $XDG_CONFIG_HOME/autostart/quillfox-reader.desktop\n"
           "        start with the desktop session, hidden in the tray\n"
           "  ~/Desktop/Quillfox.desktop, $XDG_DATA_HOME/applications/Quillfox.desktop\n"
           "        the desktop and menu shortcuts the configuration window writes\n"
           "  $XDG_RUNTIME_DIR/" +
           instanceName + ".lock, $XDG_RUNTIME_DIR/" + instanceName +
           ".socket\n"
           "        the running instance's lock and the socket a second start talks to\n"
           "\n"
           "Environment:\n"
           "  QUILLFOX_FEED_BASE_URL  the feed address to use instead of the built-in one\n"
           "  QUILLFOX_UPDATE_URL     the update-information address to use instead of the built-in one\n"
           "  QUILLFOX_REFRESH_SECONDS\n"
           "        seconds between checks for new headlines (1 to 86400) instead of the\n"
           "        configured minutes, for tests; only while the check is on\n"
           "  XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID\n"
           "        what the launcher gave this start; a second start hands them to the running\n"
           "        instance, which then may bring its window to the front\n"
           "\n"
           "Exit status:\n"
           "  0  the window was closed, or a running instance was told to show itself\n"
           "  1  the single-instance lock could not be made (a message says why), or the\n"
           "     help or version text could not be written\n";
}

std::string VersionText() {
    return ProgramCaption() + " " + kProgramVersion + " (build " + ProgramBuild + ")\n";
}

} // namespace quillfox
