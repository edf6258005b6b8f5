/*
 * Checks which request ReadCommandLine makes of an argument list, and that the help and version
 * texts hold the facts a user needs. The option cases run through Read, which builds an argument
 * array like the one main receives; the smallest lists are passed by hand because Read puts in a
 * program name itself.
 */
#include "shell/command_line.h"

#include "common/install_facts.h"
#include "common/program_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillfox {
namespace {

CommandLineRequest Read(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "quillfox");
    // The array ends in a null pointer, as argv does, but the count leaves it out: for "--help"
    // the vector holds three pointers and the count passed is 2.
    arguments.push_back(nullptr);
    return ReadCommandLine(static_cast<int>(arguments.size()) - 1, arguments.data());
}

TEST(ReadCommandLine, AnswersItsOwnOptionsAndLeavesEveryOtherArgumentToQt) {
    struct Case {
        const char* name;
        std::vector<const char*> arguments;
        CommandLineRequest expected;
    };
    // Options match as whole, exact words, so "--help=all" and "-v" lead to Run. A "--" ends the
    // search, and of two known options the earlier wins.
    const Case cases[] = {
        {"no arguments", {}, CommandLineRequest::Run},
        {"long help", {"--help"}, CommandLineRequest::Help},
        {"short help", {"-h"}, CommandLineRequest::Help},
        {"version", {"--version"}, CommandLineRequest::Version},
        {"after Qt's options", {"-platform", "offscreen", "--version"}, CommandLineRequest::Version},
        {"the first one counts", {"--version", "--help"}, CommandLineRequest::Version},
        {"Qt's options alone", {"-platform", "xcb", "-name", "reader"}, CommandLineRequest::Run},
        {"unknown arguments stay ignored", {"--verbose", "-v", "help", "version"}, CommandLineRequest::Run},
        {"near misses", {"--help=all", "--versions", "-help"}, CommandLineRequest::Run},
        {"after the end of options", {"--", "--help"}, CommandLineRequest::Run},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.arguments), c.expected) << c.name;
}

TEST(ReadCommandLine, AnEmptyArgumentListIsARun) {
    const char* only[] = {"quillfox", nullptr};
    EXPECT_EQ(ReadCommandLine(1, only), CommandLineRequest::Run);
    // The count is 0 although the array still holds a name, so not even a program name may be
    // required.
    EXPECT_EQ(ReadCommandLine(0, only), CommandLineRequest::Run);
}

TEST(HelpText, NamesTheOptionsFilesEnvironmentAndExitStatus) {
    const std::string help = HelpText();
    for (const char* fact :
         {"Usage: quillfox", "--help", "--version", "/QuillfoxLabs/Quillfox/quillfox.ini", "password.key",
          "autostart/quillfox-reader.desktop", "Quillfox.desktop", "quillfox-UID.lock",
          "QUILLFOX_FEED_BASE_URL", "QUILLFOX_UPDATE_URL", "Exit status:", "  0  ", "  1  "})
        EXPECT_NE(help.find(fact), std::string::npos) << fact;
    EXPECT_EQ(help.back(), '\n');
}

TEST(VersionText, GivesTheCaptionTheVersionAndTheBuild) {
    EXPECT_EQ(VersionText(), ProgramCaption() + " " + kProgramVersion + " (build " + ProgramBuild + ")\n");
    // Only digits and dots may occur, so a suffix such as "-beta" would fail here.
    EXPECT_EQ(std::string(kProgramVersion).find_first_not_of("0123456789."), std::string::npos);
}

} // namespace
} // namespace quillfox
