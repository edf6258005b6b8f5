/*
 * Checks the choice between two paths for a program: the installed path when it leads to the very
 * file that is running, otherwise the running path. The fixture builds one program with links and
 * a copy around it, and the tests compare the returned strings. Identity of the file decides, not
 * its content or the spelling of its path.
 */
#include "config/entry_executable.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillfox {
namespace {

namespace fs = std::filesystem;

// A prefix with the program in it, a link to that prefix (as a linked or merged /usr gives),
// a link to the program itself, a hard link, and a copy that is another file.
class EntryExecutableTest : public ::testing::Test {
protected:
    // The program is written first because the hard link and the copy both need an existing
    // source.
    void SetUp() override {
        fs::create_directories(root_.path() / "prefix/bin");
        std::ofstream(program_) << "#!/bin/sh\n";
        fs::create_directory_symlink(root_.path() / "prefix", root_.path() / "linked-prefix");
        fs::create_symlink(program_, root_.path() / "linked-program");
        fs::create_hard_link(program_, root_.path() / "hard-link");
        fs::copy_file(program_, root_.path() / "copy");
    }

    std::string At(const char* relative) const { return (root_.path() / relative).string(); }

    test::TempDir root_;
    // Initialized from root_, so it must stay declared after it.
    const fs::path program_ = root_.path() / "prefix/bin/quillfox";
};

TEST_F(EntryExecutableTest, NamesTheInstalledPathOnlyWhenTheRunningProgramIsThatFile) {
    const std::string running = program_.string();
    struct Case {
        const char* name;
        std::string installed;
        std::string expected;
    };
    // Where a link matches, the result is the installed path as given, not its resolved target:
    // "linked-prefix/bin/quillfox" comes back unchanged. The copy has the same bytes but is a
    // separate file, so the running path wins.
    const Case cases[] = {
        {"installed where it runs", running, running},
        {"installed under a linked prefix", At("linked-prefix/bin/quillfox"),
         At("linked-prefix/bin/quillfox")},
        {"installed as a link to the running file", At("linked-program"), At("linked-program")},
        {"the same file under another name", At("hard-link"), At("hard-link")},
        {"another file with the same content", At("copy"), running},
        {"nothing installed there", At("prefix/bin/missing"), running},
        {"no installed path", "", running},
        {"a relative installed path", "bin/quillfox", running},
        {"the installed path is a folder", At("prefix/bin"), running},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryExecutable(running, c.installed), c.expected) << c.name;
}

TEST_F(EntryExecutableTest, ARunningProgramThatIsGoneKeepsItsOwnPath) {
    // Nothing is ever created at this path, so there is no file to compare with the installed one,
    // and the running path is returned even though the installed program exists. An empty running
    // path likewise stays empty.
    const std::string gone = At("prefix/bin/deleted");
    EXPECT_EQ(EntryExecutable(gone, program_.string()), gone);
    EXPECT_EQ(EntryExecutable("", program_.string()), "");
}

} // namespace
} // namespace quillfox
