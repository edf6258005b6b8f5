/*
 * Checks how desktop, menu and autostart entries are written, found and removed, by running the
 * real functions against a temporary home and reading the resulting files back. The folder lookup
 * decides where an entry goes, so it is tested first, both with its defaults and with a user-dirs
 * file. The tests then switch entries on and off and compare the text, the permissions and the
 * failure messages. Finally the entries are handed to the external desktop-file-validate tool,
 * which judges the format independently of the expected strings here.
 */
#include "config/shortcuts.h"

#include "common/install_facts.h"
#include "common/shell_folders.h"
#include "support/xdg_home.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <fstream>
#include <sstream>

namespace quillfox {
namespace {

namespace fs = std::filesystem;

// Reads in binary through the stream buffer, so line ends and a missing final newline come back
// exactly as written. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own home and
// sees no entries from another. The space in the executable's path is deliberate: it forces the
// Exec value to be quoted, which a plain path would not show.
class ShortcutsTest : public ::testing::Test {
protected:
    test::XdgHome home_;
    const std::string executable_ = "/opt/quill fox/bin/quillfox";
};

TEST_F(ShortcutsTest, ShellFoldersAreTheXdgFoldersWithATrailingSlash) {
    EXPECT_EQ(GetShellFolder("Desktop"), home_.desktop().string() + "/");
    EXPECT_EQ(GetShellFolder("Programs"), (home_.dataHome() / "applications").string() + "/");
    EXPECT_EQ(GetShellFolder("AppData"), home_.configHome().string() + "/");
    // A name the lookup does not support gives an empty string, without even the trailing slash.
    EXPECT_EQ(GetShellFolder("Startup"), "");
}

// The Schreibtisch folder is never created here: the lookup answers from the user-dirs file alone,
// with $HOME expanded, whether or not the folder exists.
TEST_F(ShortcutsTest, DesktopFolderFollowsUserDirs) {
    std::ofstream(home_.configHome() / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    EXPECT_EQ(GetShellFolder("Desktop"), (home_.home() / "Schreibtisch").string() + "/");
}

TEST_F(ShortcutsTest, CheckingWritesAFreshShortcutAndUncheckingRemovesIt) {
    fs::create_directories(home_.desktop());
    const fs::path link = home_.desktop() / "Quillfox.desktop";
    // A stale entry pointing elsewhere still counts as existing, because only the file name is
    // looked at. Checking the box must then replace the whole file, not keep or patch the old Exec
    // line.
    std::ofstream(link) << "[Desktop Entry]\nExec=/old/place/quillfox\n";
    EXPECT_TRUE(ShortcutExists("Desktop"));

    ASSERT_TRUE(SetShortcut("Desktop", true, executable_, "/opt/quill fox/share/quillfox.png").Ok);
    // Only Exec is split like a command line, so only there does the space need quotes; Path and
    // Icon hold the same space bare. Path is the executable's folder with its trailing slash.
    EXPECT_EQ(ReadAll(link), "[Desktop Entry]\nType=Application\nName=Quillfox Reader\n"
                             "Exec=\"/opt/quill fox/bin/quillfox\"\nPath=/opt/quill fox/bin/\n"
                             "Icon=/opt/quill fox/share/quillfox.png\nTerminal=false\nStartupNotify=true\n");
    // Some desktops start an entry lying on the desktop only when it is executable, so the owner's
    // execute bit is part of the result.
    EXPECT_EQ(fs::status(link).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    ASSERT_TRUE(SetShortcut("Desktop", false, executable_, "").Ok);
    EXPECT_FALSE(fs::exists(link));
    EXPECT_FALSE(ShortcutExists("Desktop"));
}

// Without a desktop folder nothing is written, and the failure names the folder; a missing
// applications folder is made, private to the user.
TEST_F(ShortcutsTest, AMissingDesktopFolderIsAFailureAndAMissingMenuFolderIsMade) {
    // The temporary home starts without a desktop folder, and the rest of this test depends on
    // that.
    ASSERT_FALSE(fs::exists(home_.desktop()));
    const TOutcome desktop = SetShortcut("Desktop", true, executable_, "");
    EXPECT_FALSE(desktop.Ok);
    EXPECT_EQ(desktop.Message, "Cannot make the desktop shortcut: there is no desktop folder \"" +
                                   home_.desktop().string() + "\".");
    EXPECT_FALSE(fs::exists(home_.desktop()));
    EXPECT_FALSE(ShortcutExists("Desktop"));
    // Removing a shortcut that was never there succeeds, since the wanted state is already
    // reached.
    EXPECT_TRUE(SetShortcut("Desktop", false, executable_, "").Ok);

    // With .local gone, several nested folders must be made in one go. Both the innermost and the
    // outermost are checked for exactly owner-only rights, so a parent made with the default mode
    // would fail the test.
    fs::remove_all(home_.home() / ".local");
    EXPECT_TRUE(SetShortcut("Programs", true, executable_, "").Ok);
    EXPECT_TRUE(fs::exists(home_.dataHome() / "applications" / "Quillfox.desktop"));
    EXPECT_EQ(fs::status(home_.dataHome() / "applications").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(home_.home() / ".local").permissions(), fs::perms::owner_all);
}

// The desktop folder the user's desktop names in its user-dirs file is where the shortcut goes.
TEST_F(ShortcutsTest, TheShortcutGoesIntoTheDesktopFolderOfTheUserDirs) {
    std::ofstream(home_.configHome() / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
    fs::create_directories(home_.home() / "Bureau");
    ASSERT_TRUE(SetShortcut("Desktop", true, executable_, "").Ok);
    EXPECT_TRUE(fs::exists(home_.home() / "Bureau" / "Quillfox.desktop"));
    EXPECT_FALSE(fs::exists(home_.desktop()));
}

// Walks one entry through its life: absent, written, left alone when asked for again, removed, and
// written anew. Only the removal in between lets the new executable path take effect.
TEST_F(ShortcutsTest, AutostartIsWrittenOnlyWhenAbsentAndRemovedOnUncheck) {
    const fs::path entry = home_.configHome() / "autostart" / "quillfox-reader.desktop";
    EXPECT_EQ(AutostartEntryPath(), entry.string());
    EXPECT_FALSE(AutostartEntryExists());

    ASSERT_TRUE(SetAutostart(true, executable_).Ok);
    EXPECT_TRUE(AutostartEntryExists());
    EXPECT_NE(ReadAll(entry).find("Exec=\"/opt/quill fox/bin/quillfox\"\n"), std::string::npos);
    // The start at login waits hidden: it shows no window that would end a launch feedback.
    EXPECT_NE(ReadAll(entry).find("\nStartupNotify=false\n"), std::string::npos);

    // An entry that exists is recognised by its name alone and left as it is.
    ASSERT_TRUE(SetAutostart(true, "/moved/quillfox").Ok);
    // The second call reported success, yet the file must still hold the first path.
    EXPECT_EQ(ReadAll(entry).find("/moved/"), std::string::npos);

    ASSERT_TRUE(SetAutostart(false, executable_).Ok);
    EXPECT_FALSE(AutostartEntryExists());
    ASSERT_TRUE(SetAutostart(true, "/moved/quillfox").Ok);
    // The path has no space this time, so Exec carries it without quotes.
    EXPECT_NE(ReadAll(entry).find("Exec=/moved/quillfox\n"), std::string::npos);
}

// A regular file takes the place of the autostart folder, so the entry's path runs through
// something that is not a directory. The system's reason for that must reach the message together
// with the full path.
TEST_F(ShortcutsTest, AutostartWriteFailureNamesTheFile) {
    std::ofstream(home_.configHome() / "autostart") << "a file where the folder belongs";
    const TOutcome result = SetAutostart(true, executable_);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Cannot write the file \"" + AutostartEntryPath() + "\": Not a directory.");
    EXPECT_FALSE(AutostartEntryExists());
}

// desktop-file-validate's findings on a file; empty when it finds nothing to say.
std::string ValidateDesktopEntry(const fs::path& file) {
    // A missing tool is returned as text, so the comparison with an empty string fails and says
    // what to install instead of silently passing.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        return "desktop-file-validate is missing (tools/setup.sh installs desktop-file-utils)";
    QProcess process;
    // Merging the error output into the standard output means a remark on either channel is seen
    // by the single read below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {QString::fromStdString(file.string())});
    // The wait is limited to 30 seconds, and it also returns false when the process could not be
    // started at all.
    if (!process.waitForFinished(30000))
        return "desktop-file-validate did not finish";
    const std::string output = process.readAll().toStdString();
    // Output counts as a finding even with exit code 0, because the validator can print warnings
    // or hints for a file it accepts.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !output.empty())
        return "exit code " + std::to_string(process.exitCode()) + ": " + output;
    return {};
}

TEST_F(ShortcutsTest, EveryEntryWrittenPassesTheDesktopEntryValidator) {
    fs::create_directories(home_.desktop());
    fs::create_directories(home_.dataHome() / "applications");
    // Here the icon is a theme name instead of a file path, and the two shortcuts use a path with
    // a space and one without, so both forms of Exec are validated.
    ASSERT_TRUE(SetShortcut("Desktop", true, executable_, kDesktopId).Ok);
    ASSERT_TRUE(SetShortcut("Programs", true, "/usr/bin/quillfox", kDesktopId).Ok);
    ASSERT_TRUE(SetAutostart(true, executable_).Ok);

    const fs::path autostart = AutostartEntryPath();
    // SetAutostart takes no icon argument, so the entry must get the theme name by itself.
    EXPECT_NE(ReadAll(autostart).find(std::string("\nIcon=") + kDesktopId + "\n"), std::string::npos);
    for (const fs::path& entry : {home_.desktop() / "Quillfox.desktop",
                                  home_.dataHome() / "applications" / "Quillfox.desktop", autostart})
        EXPECT_EQ(ValidateDesktopEntry(entry), "") << entry;
}

} // namespace
} // namespace quillfox
