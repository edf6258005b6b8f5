// The desktop entries the program writes, read back by GIO as the desktop reads them, for
// program paths full of characters that need quoting.

#include "config/desktop_entry.h"
#include "config/shortcuts.h"

#include "support/run_program.h"
#include "support/xdg_home.h"

#include <QStandardPaths>
#include <QThread>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>

namespace quillfox {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Folder (and program) names that the Exec line must carry through unchanged.
const std::vector<std::string>& OddNames() {
    // Each name serves as one path component, so none may contain a slash. Names such as
    // "dollar$HOME${IFS}" and "back`tick`" would come back altered if a shell expanded them, and
    // the double space in "with  spaces" would be lost if the argument were split and joined
    // again.
    static const std::vector<std::string> names = {
        "100%",
        "50%% off %u",
        "with  spaces",
        "double\"quote",
        "single'quote",
        "back\\slash\\",
        "dollar$HOME${IFS}",
        "back`tick`",
        "semi;colon&amp|pipe",
        "equals=sign%",
        "#hash ~tilde *star ?q [b] <a> (p)",
        "tab\there",
        "non-ASCII Çédille 日本 ✓",
        "-dash",
        "new\nline",
    };
    return names;
}

// Launched programs report back to the test through the file at record_, the only channel between
// the two processes. Programs, entries and that record all live under the home folder of home_.
class DesktopEntryLaunchTest : public ::testing::Test {
protected:
    DesktopEntryLaunchTest() : record_(home_.home() / "launched") {}

    // A program at `folder`/`name` that records its own path and its arguments.
    fs::path MakeProgram(const fs::path& folder, const std::string& name) const {
        fs::create_directories(folder);
        fs::path program = folder / name;
        // Single quotes keep the shell from expanding the record path, which holds as long as that
        // path has no single quote itself. The odd names are not written into the script; they
        // reach it only as $0 and $@.
        const std::string record = "'" + record_.string() + "'";
        // The shell's printf repeats its format for each argument and ends each with a NUL, so a
        // newline inside an argument survives. The output goes to a ".part" file that is then
        // renamed, so the waiting test cannot see a half-written record. The stream is a
        // temporary, closed at the end of this statement and so before any launch.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > " << record << ".part\nmv "
                               << record << ".part " << record << "\n";
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }

    // Reads the entry through GIO, checks that it names the program, launches it and gives what
    // the program received (its own path first); nothing when GIO rejects the entry.
    std::optional<Arguments> LaunchThroughGio(const fs::path& entry) const {
        // A record left by the previous launch would end the wait below at once and be taken for
        // this one's result.
        fs::remove(record_);
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
        if (info == nullptr)
            return std::nullopt;
        GError* error = nullptr;
        const bool started = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
        g_object_unref(info);
        // A launch error is reported with its message as a non-fatal failure, and the check of
        // started then ends the call.
        if (error != nullptr) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        if (!started)
            return std::nullopt;
        // The launch does not wait for the program to finish, so the record is polled every 10 ms
        // for up to 20 seconds. If it never appears, the stream fails to open and the result is an
        // empty list, not nullopt; neither equals the expected arguments.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(record_) && std::chrono::steady_clock::now() < deadline)
            QThread::msleep(10);
        std::ifstream in(record_, std::ios::binary);
        Arguments arguments;
        // Since every argument ends with a NUL, "a", NUL, "b", NUL gives exactly two elements,
        // with no empty one at the end.
        for (std::string argument; std::getline(in, argument, '\0');)
            arguments.push_back(argument);
        return arguments;
    }

    // Must stay declared before record_, whose initializer calls home_.home().
    test::XdgHome home_;
    fs::path record_;
};

TEST_F(DesktopEntryLaunchTest, GioStartsExactlyTheProgramOfEveryEntry) {
    for (const std::string& name : OddNames()) {
        // The same name is folder, file name and argument, so one launch tests the quoting of both
        // the program path and a plain argument.
        const fs::path program = MakeProgram(home_.home() / "programs" / name, name);
        TDesktopEntry entry;
        entry.Name = "Quillfox Reader";
        entry.Command = {program.string(), "--with", name};
        entry.WorkingFolder = program.parent_path().string() + "/";
        const fs::path file = home_.home() / "entry.desktop";
        std::ofstream(file) << DesktopEntryText(entry);
        EXPECT_EQ(LaunchThroughGio(file), (Arguments{program.string(), "--with", name})) << name;
    }
}

TEST_F(DesktopEntryLaunchTest, TheShortcutAndTheAutostartEntryOfAPercentPathAreAccepted) {
    const fs::path program = MakeProgram(home_.home() / "opt" / "100% quill", "quillfox");
    fs::create_directories(home_.desktop());
    ASSERT_TRUE(SetShortcut("Desktop", true, program.string(), "quillfox").Ok);
    ASSERT_TRUE(SetAutostart(true, program.string()).Ok);
    // The expected list has the path alone, so an extra argument in either entry fails the test.
    for (const fs::path& entry : {home_.desktop() / kShortcutFileName, fs::path(AutostartEntryPath())})
        EXPECT_EQ(LaunchThroughGio(entry), (Arguments{program.string()})) << entry;
}

TEST_F(DesktopEntryLaunchTest, DesktopFileValidateAcceptsEveryEntry) {
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate is missing: tools/setup.sh installs it";
    for (const std::string& name : OddNames()) {
        TDesktopEntry entry;
        entry.Name = "Quillfox Reader";
        // No program is created at this path, because the entry is only validated and not
        // launched.
        entry.Command = {(home_.home() / name / name).string(), name};
        entry.WorkingFolder = (home_.home() / name).string() + "/";
        entry.Icon = "quillfox";
        const fs::path file = home_.home() / "quillfox.desktop";
        std::ofstream(file) << DesktopEntryText(entry);
        const test::ProgramRun run = test::RunProgram(validate, {QString::fromStdString(file.string())});
        EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.out << run.err;
        // Output must be empty as well, so a warning printed with exit code 0 still fails the
        // test.
        EXPECT_EQ(run.out + run.err, "") << name;
    }
}

} // namespace
} // namespace quillfox
