#include "config/open_address.h"

#include "config/desktop_entry.h"
#include "support/xdg_home.h"

#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace quillfox {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Quotes a path for sh; the fixture's paths hold no single quote.
std::string ShellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Two fake web programs in a temporary home, both running one script that records its arguments
// (NUL-separated, in the order given). The default for web pages is a wrapper of the shape
// `sh -c "recorder --via-shell %u"`, where the address would land inside an argument that a shell
// reads, so it never gets one; the default for http, https and mailto addresses runs the script
// directly from a
// folder whose name needs quoting. The script first waits while the file "hold" exists, so a
// test can show that opening does not wait for the program.
class OpenAddressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = std::make_unique<test::XdgHome>();
        const fs::path plain = home_->home() / "recorder";
        const fs::path odd = home_->home() / "fake browser's \"$dir\"";
        fs::create_directories(plain);
        fs::create_directories(odd);
        record_ = plain / "arguments";
        hold_ = plain / "hold";
        marker_ = home_->home() / "marker";
        wrapped_ = plain / "record-arguments";
        direct_ = odd / "record-arguments";
        for (const fs::path& script : {wrapped_, direct_}) {
            std::ofstream(script) << "#!/bin/sh\n"
                                     "n=0\n"
                                     "while [ -e "
                                  << ShellQuoted(hold_)
                                  << " ] && [ $n -lt 1000 ]; do\n"
                                     "  sleep 0.01; n=$((n + 1))\n"
                                     "done\n"
                                     "printf '%s\\0' \"$@\" > "
                                  << ShellQuoted(record_)
                                  << ".part\n"
                                     "mv "
                                  << ShellQuoted(record_) << ".part " << ShellQuoted(record_) << "\n";
            fs::permissions(script, fs::perms::owner_all);
        }

        const fs::path applications = home_->dataHome() / "applications";
        fs::create_directories(applications);
        std::ofstream(applications / "wrapped-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Wrapped Browser\nExec="
            << EscapeDesktopValue(WrappedCommandLine()) << "\nMimeType=text/html;\n";
        // The field code must stay a field code: write the Exec line by hand around the quoted path.
        std::ofstream(applications / "direct-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Direct Browser\nExec="
            << EscapeDesktopValue(QuoteExecArgument(direct_.string())) << " --new-tab %u\n"
            << "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n";
        std::ofstream(home_->configHome() / "mimeapps.list")
            << "[Default Applications]\ntext/html=wrapped-browser.desktop\n"
               "x-scheme-handler/http=direct-browser.desktop\nx-scheme-handler/https=direct-browser.desktop\n"
               "x-scheme-handler/mailto=direct-browser.desktop\n";
    }
    static void TearDownTestSuite() { home_.reset(); }

    void SetUp() override {
        fs::remove(record_);
        fs::remove(hold_);
    }

    static std::string WrappedCommandLine(const std::string& tag = "--via-shell") {
        return "sh -c \"" + wrapped_.string() + " " + tag + " %u\"";
    }

    // The arguments the fake program received, once it has run.
    static std::optional<Arguments> ReceivedArguments() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(record_)) {
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            QThread::msleep(10);
        }
        std::ifstream in(record_, std::ios::binary);
        Arguments arguments;
        for (std::string argument; std::getline(in, argument, '\0');)
            arguments.push_back(argument);
        return arguments;
    }

    // Opens `address` and gives what the program received.
    static std::optional<Arguments> Open(const std::string& address, const std::string& webPageProgram) {
        fs::remove(record_);
        if (OpenAddress(address, webPageProgram) != TOpenOutcome::Started)
            return std::nullopt;
        return ReceivedArguments();
    }

    static std::unique_ptr<test::XdgHome> home_;
    static fs::path wrapped_, direct_, record_, hold_, marker_;
};

std::unique_ptr<test::XdgHome> OpenAddressTest::home_;
fs::path OpenAddressTest::wrapped_;
fs::path OpenAddressTest::direct_;
fs::path OpenAddressTest::record_;
fs::path OpenAddressTest::hold_;
fs::path OpenAddressTest::marker_;

TEST_F(OpenAddressTest, LookupGivesTheDefaultWebProgramsCommandLine) {
    EXPECT_EQ(LookupOpenCommand(), WrappedCommandLine());
    EXPECT_EQ(LookupSchemeHandler("https"), QuoteExecArgument(direct_.string()) + " --new-tab %u");
    EXPECT_EQ(LookupOpenCommand("application/x-quillfox-nothing-registered"), "");
}

TEST_F(OpenAddressTest, HostileAddressesRunNothingAndArriveWhole) {
    const std::string touch = "touch " + marker_.string();
    const std::string touchEncoded = "touch%20" + marker_.string();
    struct Case {
        std::string address, arrives;
    };
    const Case cases[] = {
        {"https://q.example/$(" + touch + ")", "https://q.example/$(" + touchEncoded + ")"},
        {"http://q.example/$(touch${IFS}" + marker_.string() + ")",
         "http://q.example/$(touch$%7BIFS%7D" + marker_.string() + ")"},
        {"https://q.example/?a=1&touch$IFS" + marker_.string(),
         "https://q.example/?a=1&touch$IFS" + marker_.string()},
        {"https://q.example/`" + touch + "`", "https://q.example/%60" + touchEncoded + "%60"},
        {"http://q.example/;" + touch + ";|cat&", "http://q.example/;" + touchEncoded + ";%7Ccat&"},
        {"https://q.example/it's'$(" + touch + ")'", "https://q.example/it's'$(" + touchEncoded + ")'"},
        {"https://q.example/?q=\"a\"$(" + touch + ")\"",
         "https://q.example/?q=%22a%22$(" + touchEncoded + ")%22"},
        {"https://q.example/a\\\"; " + touch + "; \"",
         "https://q.example/a%5C%22;%20" + touchEncoded + ";%20%22"},
        {"https://q.example/a b  c", "https://q.example/a%20b%20%20c"},
        {"https://q.example/100%25 %u %U\\n", "https://q.example/100%25%20%25u%20%25U%5Cn"},
        {"https://q.example/a-b_c~d?e=f&g=h;i#j:k@l!m$n'o(p)q*r+s,t=%7E", // valid: byte for byte
         "https://q.example/a-b_c~d?e=f&g=h;i#j:k@l!m$n'o(p)q*r+s,t=%7E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Open(c.address, ""), (Arguments{"--new-tab", c.arrives})) << c.address;
        EXPECT_EQ(Open(c.address, LookupSchemeHandler("https")), (Arguments{"--new-tab", c.arrives}))
            << c.address;
        // The default web program puts the address inside quotes: it never gets one.
        fs::remove(record_);
        EXPECT_EQ(OpenAddress(c.address, LookupOpenCommand()), TOpenOutcome::UnsafeProgram) << c.address;
    }
    QThread::msleep(300);
    EXPECT_FALSE(fs::exists(record_));
    EXPECT_FALSE(fs::exists(marker_));
}

TEST_F(OpenAddressTest, AProgramThatPutsTheAddressInQuotesIsRefusedAndNamed) {
    const std::string script = QuoteExecArgument(wrapped_.string());
    const std::string unsafe[] = {
        "sh -c '" + wrapped_.string() + " %u'",
        "sh -c \"" + wrapped_.string() + " %u\"",
        "sh -c \"" + wrapped_.string() + " '%u'\"",
        "sh -c '" + wrapped_.string() + " \"%U\"'",
        "sh -c exec\\ " + wrapped_.string() + "\\ %f",
        script + " --url=\"%u\"",
        script + " \"--url=\"%F",
        "sh -c 'unclosed %u",
    };
    for (const std::string& commandLine : unsafe)
        EXPECT_TRUE(PutsAddressInQuotes(commandLine)) << commandLine;
    const std::string safe[] = {
        script + " %u",
        script + " --url=%u",
        script + " --percent='100%%u' %U",
        "sh -c 'exec \"$0\" \"$@\"' " + script + " %u",
        "env \"A=b c\" " + script + " %F",
        script + " '%i' \"%c\" %k",
    };
    for (const std::string& commandLine : safe)
        EXPECT_FALSE(PutsAddressInQuotes(commandLine)) << commandLine;

    // The default web program (a desktop entry) and a stored command line, each named.
    const std::string address =
        "https://q.example/?a=1&touch$IFS" + marker_.string() + "&b=$(touch " + marker_.string() + ")";
    std::string fault;
    EXPECT_EQ(OpenAddress(address, LookupOpenCommand(), &fault), TOpenOutcome::UnsafeProgram);
    EXPECT_NE(fault.find("\"Wrapped Browser\""), std::string::npos) << fault;
    EXPECT_NE(fault.find((home_->dataHome() / "applications" / "wrapped-browser.desktop").string()),
              std::string::npos)
        << fault;
    const std::string stored = "sh -c '" + wrapped_.string() + " --stored %u'";
    EXPECT_EQ(OpenAddress(address, stored, &fault), TOpenOutcome::UnsafeProgram);
    EXPECT_NE(fault.find("\"" + stored + "\""), std::string::npos) << fault;
    // A program that keeps the address one argument gets it whole, & and $ included.
    EXPECT_EQ(Open(address, "sh -c 'exec \"$0\" \"$@\"' " + script + " --safe %u"),
              (Arguments{"--safe", "https://q.example/?a=1&touch$IFS" + marker_.string() + "&b=$(touch%20" +
                                       marker_.string() + ")"}));
    QThread::msleep(300);
    EXPECT_FALSE(fs::exists(marker_));
}

TEST_F(OpenAddressTest, OpeningNeitherWaitsForTheProgramNorLeavesAZombie) {
    std::ofstream(hold_) << "";
    ASSERT_EQ(OpenAddress("https://q.example/held", ""), TOpenOutcome::Started);
    EXPECT_FALSE(fs::exists(record_)); // the program is still held: OpenAddress did not wait for it
    fs::remove(hold_);
    EXPECT_EQ(ReceivedArguments(), (Arguments{"--new-tab", "https://q.example/held"}));

    // The program ends on its own; none of this process's children stays behind unreaped.
    QThread::msleep(300);
    int zombies = 0;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc")) {
        std::ifstream stat(process.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid() && state == 'Z')
            ++zombies;
    }
    EXPECT_EQ(zombies, 0);
}

TEST_F(OpenAddressTest, AStoredCommandLineIsStartedThroughTheSameLauncher) {
    const std::string address = "https://q.example/$(" + std::string("touch ") + marker_.string() + ")'\"";
    const std::string arrives = "https://q.example/$(touch%20" + marker_.string() + ")'%22";
    const std::string script = QuoteExecArgument(direct_.string());
    struct Case {
        std::string commandLine;
        Arguments expected;
    };
    const Case cases[] = {
        {"sh -c 'exec \"$0\" \"$@\"' " + script + " --stored %u", {"--stored", arrives}},
        {script + " --url=%u", {"--url=" + arrives}},
        {script + " %U", {arrives}},
        {script + " %i %c %k %u", {"Web browser", arrives}}, // %c: the name GIO gives a bare command line
        {script + " --percent=100%% %u", {"--percent=100%", arrives}},
        // A program that takes no addresses: the scheme's handler opens the address instead.
        {script + " --files %f", {"--new-tab", arrives}},
        {script + " --nothing", {"--new-tab", arrives}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Open(address, c.commandLine), c.expected) << c.commandLine;
    EXPECT_FALSE(fs::exists(marker_));
}

TEST_F(OpenAddressTest, MailAddressesGoToTheMailHandler) {
    EXPECT_EQ(Open("mailto:support@quillfox.example", "/nonexistent/browser %u"),
              (Arguments{"--new-tab", "mailto:support@quillfox.example"}));
}

TEST_F(OpenAddressTest, OtherAddressesAndBrokenProgramsAreNeverRun) {
    const std::string webPageProgram = LookupOpenCommand();
    const std::vector<std::string> refused = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        direct_.string(),
        "record-arguments",
        "ftp://orbis.example/",
    };
    for (const std::string& address : refused)
        EXPECT_EQ(OpenAddress(address, webPageProgram), TOpenOutcome::NotAllowed) << address;
    for (const std::string commandLine :
         {"%u", "%u --flag", "\"%U\"", "\"unclosed %u", "/nonexistent/browser %u"})
        EXPECT_EQ(OpenAddress("http://orbis.example/", commandLine), TOpenOutcome::StartFailed)
            << commandLine;
    QThread::msleep(200);
    EXPECT_FALSE(fs::exists(record_));
}

} // namespace
} // namespace quillfox
