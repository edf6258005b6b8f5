#include "viewer/page_status.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(PageStatusTest, ShowsTheHoveredLinkOverTheStateOfTheLoad) {
    TPageStatus status;
    EXPECT_EQ(status.Text(), "");
    status.LoadStarted("");
    EXPECT_EQ(status.Text(), "Opening page...");
    status.LinkHovered("https://a.example/&x");
    EXPECT_EQ(status.Text(), "https://a.example/&x");
    status.LoadEnded(TLoadEnd::leDone);
    EXPECT_EQ(status.Text(), "https://a.example/&x"); // the link stays while the mouse is on it
    status.LinkHovered("");
    EXPECT_EQ(status.Text(), "Done");
    status.LoadStarted("https://a.example/next");
    EXPECT_EQ(status.Text(), "Opening page https://a.example/next...");
    status.LoadEnded(TLoadEnd::leStopped);
    EXPECT_EQ(status.Text(), "Stopped");
    status.LoadEnded(TLoadEnd::leFailed, "Connection refused");
    EXPECT_EQ(status.Text(), "Cannot open the page: Connection refused");
    status.LoadEnded(TLoadEnd::leFailed);
    EXPECT_EQ(status.Text(), "Cannot open the page");
}

} // namespace
} // namespace quillfox
