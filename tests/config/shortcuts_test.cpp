#include "config/shortcuts.h"

#include "config/shell_folders.h"
#include "support/xdg_home.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quillfox {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class ShortcutsTest : public ::testing::Test {
protected:
    test::XdgHome home_;
    const std::string executable_ = "/opt/quill fox/bin/quillfox";
};

TEST_F(ShortcutsTest, ShellFoldersAreTheXdgFoldersWithATrailingSlash) {
    EXPECT_EQ(GetShellFolder("Desktop"), home_.desktop().string() + "/");
    EXPECT_EQ(GetShellFolder("Programs"), (home_.dataHome() / "applications").string() + "/");
    EXPECT_EQ(GetShellFolder("AppData"), home_.configHome().string() + "/");
    EXPECT_EQ(GetShellFolder("Startup"), "");
}

TEST_F(ShortcutsTest, DesktopFolderFollowsUserDirs) {
    std::ofstream(home_.configHome() / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    EXPECT_EQ(GetShellFolder("Desktop"), (home_.home() / "Schreibtisch").string() + "/");
}

TEST_F(ShortcutsTest, CheckingWritesAFreshShortcutAndUncheckingRemovesIt) {
    fs::create_directories(home_.desktop());
    const fs::path link = home_.desktop() / "Quillfox.desktop";
    std::ofstream(link) << "[Desktop Entry]\nExec=/old/place/quillfox\n";
    EXPECT_TRUE(ShortcutExists("Desktop"));

    ASSERT_TRUE(SetShortcut("Desktop", true, executable_, "/opt/quill fox/share/quillfox.png").Ok);
    EXPECT_EQ(ReadAll(link), "[Desktop Entry]\nType=Application\nName=Quillfox Reader\n"
                             "Exec=\"/opt/quill fox/bin/quillfox\"\nPath=/opt/quill fox/bin/\n"
                             "Icon=/opt/quill fox/share/quillfox.png\nTerminal=false\n");
    EXPECT_EQ(fs::status(link).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    ASSERT_TRUE(SetShortcut("Desktop", false, executable_, "").Ok);
    EXPECT_FALSE(fs::exists(link));
    EXPECT_FALSE(ShortcutExists("Desktop"));
}

TEST_F(ShortcutsTest, NothingIsWrittenWithoutTheFolder) {
    ASSERT_FALSE(fs::exists(home_.desktop()));
    EXPECT_TRUE(SetShortcut("Desktop", true, executable_, "").Ok);
    EXPECT_FALSE(fs::exists(home_.desktop()));
    EXPECT_FALSE(ShortcutExists("Desktop"));

    fs::create_directories(home_.dataHome() / "applications");
    EXPECT_TRUE(SetShortcut("Programs", true, executable_, "").Ok);
    EXPECT_TRUE(fs::exists(home_.dataHome() / "applications" / "Quillfox.desktop"));
}

TEST_F(ShortcutsTest, AutostartIsWrittenOnlyWhenAbsentAndRemovedOnUncheck) {
    const fs::path entry = home_.configHome() / "autostart" / "quillfox-reader.desktop";
    EXPECT_EQ(AutostartEntryPath(), entry.string());
    EXPECT_FALSE(AutostartEntryExists());

    ASSERT_TRUE(SetAutostart(true, executable_).Ok);
    EXPECT_TRUE(AutostartEntryExists());
    EXPECT_NE(ReadAll(entry).find("Exec=\"/opt/quill fox/bin/quillfox\"\n"), std::string::npos);

    // An entry that exists is recognised by its name alone and left as it is.
    ASSERT_TRUE(SetAutostart(true, "/moved/quillfox").Ok);
    EXPECT_EQ(ReadAll(entry).find("/moved/"), std::string::npos);

    ASSERT_TRUE(SetAutostart(false, executable_).Ok);
    EXPECT_FALSE(AutostartEntryExists());
    ASSERT_TRUE(SetAutostart(true, "/moved/quillfox").Ok);
    EXPECT_NE(ReadAll(entry).find("Exec=/moved/quillfox\n"), std::string::npos);
}

TEST_F(ShortcutsTest, AutostartWriteFailureNamesTheFile) {
    std::ofstream(home_.configHome() / "autostart") << "a file where the folder belongs";
    const TWriteResult result = SetAutostart(true, executable_);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Cannot write the file \"" + AutostartEntryPath() + "\": Not a directory.");
    EXPECT_FALSE(AutostartEntryExists());
}

} // namespace
} // namespace quillfox
