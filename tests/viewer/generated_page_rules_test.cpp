#include "viewer/generated_page_rules.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(GeneratedPageRulesTest, OnlyPublicHostsAreReached) {
    const char* const refused[] = {
        "", ".", "localhost", "LocalHost.", "news.localhost", "a.b.LOCALHOST",
        // IPv4
        "0.0.0.0", "0.1.2.3", "10.0.0.1", "10.255.255.255", "100.64.0.1", "100.127.255.254", "127.0.0.1",
        "127.255.255.254", "127.0.0.1.", "169.254.169.254", "172.16.0.1", "172.31.255.255", "192.0.0.8",
        "192.0.2.1", "192.168.1.1", "198.18.0.1", "198.19.255.255", "198.51.100.7", "203.0.113.9",
        "224.0.0.1", "239.255.255.250", "240.0.0.1", "255.255.255.255",
        // IPv6, and IPv4 addresses carried in IPv6
        "::", "::1", "0:0:0:0:0:0:0:1", "::ffff:127.0.0.1", "::ffff:7f00:1", "::ffff:192.168.0.1",
        "::127.0.0.1", "::10.1.2.3", "64:ff9b::10.0.0.1", "64:ff9b:1::1", "2002:c0a8:0101::1",
        "2002:7f00:1::", "100::1", "2001:db8::1", "fc00::1", "fd12:3456::1", "fe80::1", "FE80::1", "febf::1",
        "fec0::1", "ff02::1",
        // not an address at all, but written like one
        "fe80::1%eth0", "[::1]", "::1::1", "1:2:3:4:5:6:7:8:9"};
    for (const char* host : refused)
        EXPECT_FALSE(IsPublicHost(host)) << host;
    const char* const allowed[] = {"orbis.example",
                                   "news.orbis.example.",
                                   "93.184.216.34",
                                   "8.8.8.8",
                                   "100.63.255.255",
                                   "100.128.0.1",
                                   "172.15.255.255",
                                   "172.32.0.1",
                                   "192.169.0.1",
                                   "169.253.0.1",
                                   "11.0.0.1",
                                   "2606:2800:220:1::1",
                                   "2001:4860:4860::8888",
                                   "::ffff:8.8.8.8",
                                   "64:ff9b::808:808",
                                   "2002:0808:0808::1",
                                   "fe00::1",
                                   "localhost.example",
                                   "mylocalhost",
                                   "xn--bcher-kva.example"};
    for (const char* host : allowed)
        EXPECT_TRUE(IsPublicHost(host)) << host;
}

TEST(GeneratedPageRulesTest, TheHeadPutsTheBaseBeforeAPolicyThatKeepsScriptOff) {
    EXPECT_EQ(GeneratedPageHead("https://orbis.example/a?x=1&y=\"2\"<b>"),
              "<base href=\"https://orbis.example/a?x=1&amp;y=&quot;2&quot;&lt;b&gt;\">"
              "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; object-src 'none'; "
              "frame-src 'none'; child-src 'none'; worker-src 'none'; base-uri 'none'; form-action http: "
              "https:\">");
    EXPECT_EQ(GeneratedPageHead("").rfind("<meta http-equiv=\"Content-Security-Policy\"", 0), 0U);
}

TEST(GeneratedPageRulesTest, TheFeatureJoinsTheEnabledFeatures) {
    struct Case {
        const char* flags;
        const char* expected;
    };
    const Case cases[] = {
        {"", "--enable-features=F"},
        {"--no-sandbox --disable-gpu", "--no-sandbox --disable-gpu --enable-features=F"},
        {"--enable-features=A,B --disable-gpu", "--enable-features=A,B,F --disable-gpu"},
        {"--disable-gpu --enable-features=A", "--disable-gpu --enable-features=A,F"},
        {"--enable-features= --x", "--enable-features=F --x"},
        {"--enable-features=A,F", "--enable-features=A,F"},
        {"--enable-features=FF", "--enable-features=FF,F"},
        // The last switch is the one the engine reads.
        {"--enable-features=A --enable-features=B", "--enable-features=A --enable-features=B,F"},
        {"--disable-features=F", "--disable-features=F --enable-features=F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithEnabledFeature(c.flags, "F"), c.expected) << c.flags;
}

} // namespace
} // namespace quillfox
