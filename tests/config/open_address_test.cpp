#include "config/open_address.h"

#include "config/desktop_entry.h"
#include "support/xdg_home.h"

#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

namespace quillfox {
namespace {

namespace fs = std::filesystem;

// A fake web browser: a script that records its arguments (NUL-separated, in the order given)
// and a desktop entry that runs it, registered as the default for web pages, for https and for
// mailto addresses in the temporary home. The script lives in a folder whose name needs quoting.
class FakeBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = std::make_unique<test::XdgHome>();
        const fs::path folder = home_->home() / "fake browser's \"$dir\"";
        fs::create_directories(folder);
        script_ = folder / "record-arguments";
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "out=\"$(dirname \"$0\")/arguments\"\n"
                                  "printf '%s\\0' \"$@\" > \"$out.part\"\n"
                                  "mv \"$out.part\" \"$out\"\n";
        fs::permissions(script_, fs::perms::owner_all);
        record_ = folder / "arguments";

        const fs::path applications = home_->dataHome() / "applications";
        fs::create_directories(applications);
        // The field code must stay a field code: write the Exec line by hand around the quoted path.
        std::ofstream(applications / "fake-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Fake Browser\nExec="
            << EscapeDesktopValue(QuoteExecArgument(script_.string())) << " --new-tab %u\n"
            << "MimeType=text/html;x-scheme-handler/https;x-scheme-handler/mailto;\n";
        std::ofstream(home_->configHome() / "mimeapps.list")
            << "[Default Applications]\ntext/html=fake-browser.desktop\n"
               "x-scheme-handler/https=fake-browser.desktop\nx-scheme-handler/mailto=fake-browser.desktop\n";
    }
    static void TearDownTestSuite() { home_.reset(); }

    void SetUp() override { fs::remove(record_); }

    // The arguments the fake browser received, once it has run.
    static std::optional<std::vector<std::string>> ReceivedArguments() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(record_)) {
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            QThread::msleep(20);
        }
        std::ifstream in(record_, std::ios::binary);
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(in, argument, '\0'))
            arguments.push_back(argument);
        return arguments;
    }

    static std::unique_ptr<test::XdgHome> home_;
    static fs::path script_;
    static fs::path record_;
};

std::unique_ptr<test::XdgHome> FakeBrowserTest::home_;
fs::path FakeBrowserTest::script_;
fs::path FakeBrowserTest::record_;

TEST_F(FakeBrowserTest, LookupGivesTheDefaultWebProgramsCommandLine) {
    EXPECT_EQ(LookupOpenCommand(), QuoteExecArgument(script_.string()) + " --new-tab %u");
    EXPECT_EQ(LookupOpenCommand("application/x-quillfox-nothing-registered"), "");
}

TEST_F(FakeBrowserTest, AddressArrivesAsOneUnchangedArgument) {
    const std::string addresses[] = {
        "https://quillfox.example/a b  c",
        "https://quillfox.example/?q=\"quoted\"&x='single'",
        "https://quillfox.example/$(touch pwned)`touch pwned2`",
        "http://quillfox.example/;rm -rf pwned;|cat&",
        "https://quillfox.example/100%25 %u %U\\n",
    };
    const std::string webPageProgram = LookupOpenCommand();
    for (const std::string& address : addresses) {
        fs::remove(record_);
        ASSERT_EQ(OpenAddress(address, webPageProgram), TOpenOutcome::Started) << address;
        EXPECT_EQ(ReceivedArguments(), (std::vector<std::string>{"--new-tab", address})) << address;
    }
    EXPECT_FALSE(fs::exists(script_.parent_path() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(FakeBrowserTest, WithoutAWebProgramTheSchemesHandlerOpensIt) {
    ASSERT_EQ(OpenAddress("https://orbis.example/", ""), TOpenOutcome::Started);
    EXPECT_EQ(ReceivedArguments(), (std::vector<std::string>{"--new-tab", "https://orbis.example/"}));
}

TEST_F(FakeBrowserTest, MailAddressesGoToTheMailHandler) {
    ASSERT_EQ(OpenAddress("mailto:support@quillfox.example", "/nonexistent/browser %u"),
              TOpenOutcome::Started);
    EXPECT_EQ(ReceivedArguments(),
              (std::vector<std::string>{"--new-tab", "mailto:support@quillfox.example"}));
}

TEST_F(FakeBrowserTest, OtherAddressesAreNeverOpenedNorRun) {
    const std::string webPageProgram = LookupOpenCommand();
    const std::vector<std::string> refused = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        script_.string(),
        "record-arguments",
        "ftp://orbis.example/",
    };
    for (const std::string& address : refused)
        EXPECT_EQ(OpenAddress(address, webPageProgram), TOpenOutcome::NotAllowed) << address;
    EXPECT_EQ(OpenAddress("http://orbis.example/", "%u"), TOpenOutcome::NoProgram);
    EXPECT_EQ(OpenAddress("http://orbis.example/", "/nonexistent/browser %u"), TOpenOutcome::StartFailed);
    QThread::msleep(200);
    EXPECT_FALSE(fs::exists(record_));
}

} // namespace
} // namespace quillfox
