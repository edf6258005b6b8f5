/*
 * Pins the exact text produced for desktop entries, from a single quoted argument through the
 * whole Exec line to the complete file. Two layers of escaping meet here: Exec quoting works on
 * each argument, and value escaping is then applied to the finished line when the file text is
 * built.
 */
#include "config/desktop_entry.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(DesktopEntry, ExecArgumentsAreQuotedOnlyWhenNeeded) {
    struct Case {
        std::string argument, expected;
    };
    // Percent is doubled but does not call for quotes, while a space, semicolon or ampersand calls
    // for quotes but gets no backslash. An empty argument becomes a pair of quotes, as it would
    // otherwise vanish from the line.
    const Case cases[] = {
        {"/usr/bin/quillfox", "/usr/bin/quillfox"},
        {"/home/a b/quillfox", "\"/home/a b/quillfox\""},
        {"/x/say \"hi\"", "\"/x/say \\\"hi\\\"\""},
        {"/x/$HOME`id`", "\"/x/\\$HOME\\`id\\`\""},
        {"/x/back\\slash", "\"/x/back\\\\slash\""},
        {"/x/100%", "/x/100%%"},
        {"/x/a;b&c", "\"/x/a;b&c\""},
        {"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteExecArgument(c.argument), c.expected) << c.argument;
}

TEST(DesktopEntry, ExecLinesQuoteEachArgument) {
    EXPECT_EQ(ExecLine({"/usr/bin/quillfox"}), "/usr/bin/quillfox");
    EXPECT_EQ(ExecLine({"/home/a b/quillfox", "--flag", "two words", "50%"}),
              "\"/home/a b/quillfox\" --flag \"two words\" 50%%");
}

// A percent in the program path, unlike one in a later argument, switches to the sh form. The
// shell receives the path as $0 and the rest as $@, and exec replaces it with the program.
TEST(DesktopEntry, AProgramPathHoldingPercentIsStartedThroughTheShellByItsPath) {
    EXPECT_EQ(ExecLine({"/opt/100%/quillfox"}),
              "/bin/sh -c \"exec \\\"\\$0\\\" \\\"\\$@\\\"\" /opt/100%%/quillfox");
    EXPECT_EQ(ExecLine({"/opt/50% off/quillfox", "--x"}),
              "/bin/sh -c \"exec \\\"\\$0\\\" \\\"\\$@\\\"\" \"/opt/50%% off/quillfox\" --x");
}

TEST(DesktopEntry, FileTextEscapesValues) {
    TDesktopEntry entry;
    entry.Name = "Quillfox Reader";
    entry.Command = {"/home/a b/back\\slash/quillfox"};
    entry.WorkingFolder = "/home/a b/back\\slash/";
    entry.Icon = "quillfox";
    // The single backslash in the program path becomes two through Exec quoting and four through
    // value escaping. Path gets value escaping only, so it has two and its space stays unquoted.
    EXPECT_EQ(DesktopEntryText(entry), "[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=Quillfox Reader\n"
                                       "Exec=\"/home/a b/back\\\\\\\\slash/quillfox\"\n"
                                       "Path=/home/a b/back\\\\slash/\n"
                                       "Icon=quillfox\n"
                                       "Terminal=false\n"
                                       "StartupNotify=true\n");
    EXPECT_EQ(EscapeDesktopValue(" lead\ttab\nline"), "\\slead\\ttab\\nline");
}

} // namespace
} // namespace quillfox
