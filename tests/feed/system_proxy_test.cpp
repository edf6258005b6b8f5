#include "feed/system_proxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quillfox {
namespace {

// Runs with a clean proxy environment and no desktop session, so libproxy reads the variables.
class DetectSystemProxyTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames)
            ::unsetenv(name);
    }
    void TearDown() override { SetUp(); }

    static constexpr const char* kNames[] = {
        "http_proxy",
        "HTTP_PROXY",
        "https_proxy",
        "HTTPS_PROXY",
        "all_proxy",
        "ALL_PROXY",
        "no_proxy",
        "NO_PROXY",
        "DESKTOP_SESSION",
        "XDG_CURRENT_DESKTOP",
        "KDE_FULL_SESSION",
        "GNOME_DESKTOP_SESSION_ID",
        "QUILLFOX_FEED_BASE_URL",
    };
};

TEST_F(DetectSystemProxyTest, NoProxyConfiguredIsDirect) {
    const TDetectedProxy proxy = DetectSystemProxy("http");
    EXPECT_EQ(proxy.Host, "");
    EXPECT_EQ(proxy.Port, "");
}

TEST_F(DetectSystemProxyTest, ReadsTheLowerCaseVariable) {
    ::setenv("http_proxy", "http://Gate.Example:3128", 1);
    const TDetectedProxy proxy = DetectSystemProxy("http");
    EXPECT_EQ(proxy.Host, "gate.example");
    EXPECT_EQ(proxy.Port, "3128");
}

TEST_F(DetectSystemProxyTest, ReadsTheUpperCaseVariable) {
    ::setenv("HTTP_PROXY", "http://gate:81", 1);
    const TDetectedProxy proxy = DetectSystemProxy("http");
    EXPECT_EQ(proxy.Host, "gate");
    EXPECT_EQ(proxy.Port, "81");
}

TEST_F(DetectSystemProxyTest, ASocksProxyIsNoHttpProxy) {
    ::setenv("http_proxy", "socks5://gate:1080", 1);
    EXPECT_EQ(DetectSystemProxy("http").Host, "");
}

struct AnswerCase {
    const char* answer;
    const char* host;
    const char* port;
};

class ProxyFromAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(ProxyFromAnswerTest, TakesHostAndPort) {
    const TDetectedProxy proxy = ProxyFromAnswer(GetParam().answer);
    EXPECT_EQ(proxy.Host, GetParam().host);
    EXPECT_EQ(proxy.Port, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProxyFromAnswerTest,
    testing::Values(AnswerCase{"direct://", "", ""}, AnswerCase{"http://gate:81", "gate", "81"},
                    AnswerCase{"HTTP://Gate:82/", "gate", "82"}, AnswerCase{"gate:83", "gate", "83"},
                    AnswerCase{"http://gate", "gate", "80"},
                    AnswerCase{"http://user:secret@gate:84", "gate", "84"},
                    AnswerCase{"socks5://gate:1080", "", ""}, AnswerCase{"pac+http://wpad/wpad.dat", "", ""},
                    AnswerCase{"", "", ""}, AnswerCase{"http://", "", ""}));

TEST(TakeDetectedProxy, EnablesExactlyWhenHostAndPortAreKnown) {
    TProxy settings;
    settings.Username = "kept";
    TakeDetectedProxy(settings, {"gate", "81"});
    EXPECT_TRUE(settings.Enabled);
    EXPECT_EQ(settings.Address, "gate");
    EXPECT_EQ(settings.Port, "81");
    EXPECT_EQ(settings.Username, "kept");
    TakeDetectedProxy(settings, {"", "gate"});
    EXPECT_FALSE(settings.Enabled);
    TakeDetectedProxy(settings, {});
    EXPECT_FALSE(settings.Enabled);
}

} // namespace
} // namespace quillfox
