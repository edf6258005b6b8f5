/*
 * Pins the About page to its exact HTML and caption, and checks host name extraction on a handful
 * of addresses, with no window or web engine involved.
 */
#include "viewer/about_page.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(AboutPage, IsBuiltFromTheFixedTextsWithNothingBetweenThePieces) {
    // The compiler joins these adjacent literals with nothing between them, so a space or line
    // break added between tags in the built page fails the comparison. The year is fixed text too:
    // a page that took it from the clock would match only in 2026.
    const std::string expected =
        "<html><body bgcolor=\"#D9DCEA\">"
        "<div align=\"center\"><table border=\"1\" style=\"border-collapse: collapse\" width=\"140\" "
        "height=\"140\">"
        "<tr><td bgcolor=\"#FFFFFF\" align=\"center\"><a href=\"https://quillfox.example\">"
        "<img src=\"https://quillfox.example/logo.jpg\" border=\"0\" align=\"center\" "
        "alt=\"Quillfox Reader logo\"></a></td>"
        "</tr></table></div>"
        "<p align=\"center\"><font face=\"Verdana\"><font color=\"#006699\"><b>Quillfox Reader<br></b>"
        "</font><font size=\"1\">developed for <a href=\"https://orbis.example\">orbis.example</a>"
        "</font></font></p>"
        "<p align=\"center\"><font face=\"Arial\" size=\"1\">Copyright (c) 2026 QuillfoxLabs. All rights "
        "reserved.<br>"
        "Headlines are provided by Orbis News.</font></p>"
        "<p align=\"center\"><font face=\"Arial\" size=\"1\">Questions, ideas or problems? Write to us by "
        "<a href=\"mailto:support@quillfox.example\">e-mail</a></font><br>"
        "<font face=\"Arial\" size=\"1\">download more free products... click "
        "<a href=\"https://quillfox.example/products\">HERE</a></font></p>"
        "</body></html>";
    EXPECT_EQ(BuildAboutPage(), expected);
    EXPECT_EQ(AboutCaption(), "About Quillfox...");
}

TEST(AboutPage, HostNameOfAnAddress) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://orbis.example", "orbis.example"},
        {"https://orbis.example/news?x=1", "orbis.example"},
        {"http://user@orbis.example:8080/", "orbis.example"},
        {"orbis.example", "orbis.example"},
        {"", ""},
    };
    // EXPECT_EQ does not stop the loop, so one run reports each failing case, named by its
    // address.
    for (const auto& [address, host] : cases)
        EXPECT_EQ(HostNameOf(address), host) << address;
}

} // namespace
} // namespace quillfox
