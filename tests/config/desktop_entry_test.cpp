#include "config/desktop_entry.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

using Command = std::vector<std::string>;

TEST(DesktopEntry, ExecArgumentsAreQuotedOnlyWhenNeeded) {
    struct Case {
        std::string argument, expected;
    };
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

TEST(DesktopEntry, WrittenExecLinesReadBackAsTheSameCommand) {
    const Command commands[] = {
        {"/usr/bin/quillfox"},
        {"/home/a b/it's \"$(rm -rf ~)\"; `x` \\ 100%/quillfox", "--flag", "two words"},
    };
    for (const Command& command : commands) {
        Command expected = command;
        expected.push_back("https://quillfox.example/");
        EXPECT_EQ(ExpandExecLine(ExecLine(command), "https://quillfox.example/"), expected)
            << ExecLine(command);
    }
}

TEST(DesktopEntry, FileTextEscapesValues) {
    TDesktopEntry entry;
    entry.Name = "Quillfox Reader";
    entry.Command = {"/home/a b/back\\slash/quillfox"};
    entry.WorkingFolder = "/home/a b/back\\slash/";
    entry.Icon = "quillfox";
    EXPECT_EQ(DesktopEntryText(entry), "[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=Quillfox Reader\n"
                                       "Exec=\"/home/a b/back\\\\\\\\slash/quillfox\"\n"
                                       "Path=/home/a b/back\\\\slash/\n"
                                       "Icon=quillfox\n"
                                       "Terminal=false\n");
    EXPECT_EQ(EscapeDesktopValue(" lead\ttab\nline"), "\\slead\\ttab\\nline");
}

TEST(DesktopEntry, FieldCodesTakeTheAddressAsOneArgument) {
    const std::string address = "https://quillfox.example/a b?q=\"x\"&y='$(id)';z %u";
    struct Case {
        std::string exec;
        Command expected;
    };
    const Case cases[] = {
        {"firefox %u", {"firefox", address}},
        {"firefox %U", {"firefox", address}},
        {"browser --new-tab %f", {"browser", "--new-tab", address}},
        {"browser %F", {"browser", address}},
        {"browser --url=%u", {"browser", "--url=" + address}},
        {"\"/opt/my browser/run\" %i %c %k %u", {"/opt/my browser/run", address}},
        {"browser --percent=100%% %u", {"browser", "--percent=100%", address}},
        {"browser", {"browser", address}},
        {"browser --private-window", {"browser", "--private-window", address}},
        {"  browser   %u  ", {"browser", address}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandExecLine(c.exec, address), c.expected) << c.exec;
}

TEST(DesktopEntry, BrokenExecLinesGiveNoCommand) {
    for (const std::string exec : {"", "   ", "%u", "\"unclosed %u", "\"dangling\\", "%i %c"})
        EXPECT_EQ(ExpandExecLine(exec, "https://quillfox.example/"), std::nullopt) << exec;
}

TEST(DesktopEntry, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        std::string address;
        bool openable;
    };
    const Case cases[] = {
        {"http://orbis.example", true},
        {"HTTPS://orbis.example/a b", true},
        {"mailto:support@quillfox.example", true},
        {"", false},
        {"http:", false},
        {"https://", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"xterm.exe", false},
        {"ftp://orbis.example/", false},
        {"-e https://orbis.example/", false},
        {"httpx://orbis.example/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableAddress(c.address), c.openable) << c.address;
    EXPECT_EQ(AddressScheme("HTTPS://x"), "https");
    EXPECT_EQ(AddressScheme("no scheme here"), "");
}

} // namespace
} // namespace quillfox
