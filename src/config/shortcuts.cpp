#include "config/shortcuts.h"

#include "common/install_facts.h"
#include "common/program_texts.h"
#include "common/shell_folders.h"
#include "config/desktop_entry.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quillfox {

namespace {

constexpr mode_t kDesktopEntryMode = S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::lstat(path.c_str(), &status) == 0;
}

// Makes `folder` and the folders above it that are missing, each private to the user as the
// XDG base directories ask for folders a program makes; true when it exists afterwards.
bool MakeFolders(const std::string& folder) {
    if (folder.empty() || IsFolder(folder))
        return !folder.empty();
    if (!MakeFolders(FolderOf(folder)))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(folder));
}

std::string Reason(int error) { return std::generic_category().message(error); }

} // namespace

TOutcome CreateShortcut(const std::string& workFolder, const std::string& target,
                        const std::vector<std::string>& arguments, const std::string& linkPath,
                        const std::string& descText, const std::string& iconFile) {
    if (!IsFolder(FolderOf(linkPath)))
        return TOutcome::Success(); // no such folder: nothing to write into
    TDesktopEntry entry;
    entry.Name = descText;
    entry.Command.push_back(target);
    entry.Command.insert(entry.Command.end(), arguments.begin(), arguments.end());
    entry.WorkingFolder = workFolder;
    entry.Icon = iconFile;
    return WriteFileAtomically(linkPath, DesktopEntryText(entry), kDesktopEntryMode);
}

std::string ShortcutPath(std::string_view shellFolderName) {
    const std::string folder = GetShellFolder(shellFolderName);
    return folder.empty() ? std::string() : folder + kShortcutFileName;
}

bool ShortcutExists(std::string_view shellFolderName) { return Exists(ShortcutPath(shellFolderName)); }

TOutcome SetShortcut(std::string_view shellFolderName, bool checked, const std::string& executablePath,
                     const std::string& iconFile) {
    const std::string linkPath = ShortcutPath(shellFolderName);
    if (linkPath.empty())
        return TOutcome::Failure("The folder for the shortcut could not be determined.");
    if (Exists(linkPath) && ::unlink(linkPath.c_str()) != 0 && !checked)
        return TOutcome::Failure("Cannot remove the file \"" + linkPath + "\": " + Reason(errno) + ".");
    if (!checked)
        return TOutcome::Success();
    const std::string folder = FolderOf(linkPath);
    if (shellFolderName == "Desktop") {
        // The desktop shows the folder the user's desktop names; one that does not exist is no
        // place to make, and the user hears why nothing appears.
        if (!IsFolder(folder))
            return TOutcome::Failure("Cannot make the desktop shortcut: there is no desktop folder \"" +
                                     folder + "\".");
    } else if (!MakeFolders(folder)) {
        // The menus' folder belongs to the user's data folder and is made when it is missing.
        return TOutcome::Failure("Cannot write the file \"" + linkPath + "\": " + Reason(errno) + ".");
    }
    return CreateShortcut(FolderOf(executablePath) + "/", executablePath, {}, linkPath, ProgramCaption(),
                          iconFile);
}

std::string AutostartEntryPath() {
    const std::string folder = GetShellFolder("AppData");
    return folder.empty() ? std::string() : folder + "autostart/" + kAutostartFileName;
}

bool AutostartEntryExists() { return Exists(AutostartEntryPath()); }

TOutcome SetAutostart(bool checked, const std::string& executablePath) {
    const std::string path = AutostartEntryPath();
    if (path.empty())
        return TOutcome::Failure("Cannot set up the start at login: the configuration folder could not be "
                                 "determined.");
    if (!checked) {
        ::unlink(path.c_str()); // a failure to remove is not reported, as before
        return TOutcome::Success();
    }
    if (Exists(path))
        return TOutcome::Success();
    const std::string folder = FolderOf(path);
    if (!IsFolder(folder) && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return TOutcome::Failure("Cannot write the file \"" + path +
                                 "\": " + std::generic_category().message(errno) + ".");
    TDesktopEntry entry;
    entry.Name = ProgramCaption();
    entry.Command = {executablePath};
    entry.Icon = kDesktopId; // the icon theme's name of the installed icon
    // A start at login waits hidden in the tray: no window would end a launch feedback.
    entry.StartupNotify = false;
    return WriteFileAtomically(path, DesktopEntryText(entry), kDesktopEntryMode);
}

} // namespace quillfox
