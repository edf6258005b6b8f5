#include "viewer/item_page.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

struct TItemPageCase {
    const char* name;
    const char* title;
    const char* description;
    const char* link;
    const char* pubDate;
    const char* language;
    const char* page;
};

const TItemPageCase itemPageCases[] = {
    {"AllPieces", "Rain in Spain", "<i>Mostly</i> on the plain", "https://orbis.example/a?x=1&y=2",
     "Tue, 15 Dec 2026 03:00:00 GMT", "en-us",
     "<html><head><meta http-equiv=\"Content-Language\" content=\"en-us\"></head>"
     "<body bgcolor=\"#D9DCEA\" dir=\"auto\">"
     "<p align=\"center\" dir=\"auto\"><b><font face=\"Verdana\" size=\"2\" color=\"#000080\">Rain in "
     "Spain</font></b></p>"
     "<p dir=\"auto\"><font face=\"Verdana\" size=\"2\"><i>Mostly</i> on the plain</font></p>"
     "<p><font face=\"Verdana\" size=\"2\"><a href=\"https://orbis.example/a?x=1&y=2\" "
     "Title=\"more information here...\">[+]</a></font></p>"
     "<p><font face=\"Verdana\" size=\"1\">Published date: Tue, 15 Dec 2026 03:00:00 GMT</font></p>"
     "</body></html>"},
    {"NoLanguage", "T", "D", "", "", "",
     "<html><head></head><body bgcolor=\"#D9DCEA\" dir=\"auto\">"
     "<p align=\"center\" dir=\"auto\"><b><font face=\"Verdana\" size=\"2\" "
     "color=\"#000080\">T</font></b></p>"
     "<p dir=\"auto\"><font face=\"Verdana\" size=\"2\">D</font></p></body></html>"},
    {"NoDate", "T", "D", "http://l.example", "", "de",
     "<html><head><meta http-equiv=\"Content-Language\" content=\"de\">"
     "</head><body bgcolor=\"#D9DCEA\" dir=\"auto\">"
     "<p align=\"center\" dir=\"auto\"><b><font face=\"Verdana\" size=\"2\" "
     "color=\"#000080\">T</font></b></p>"
     "<p dir=\"auto\"><font face=\"Verdana\" size=\"2\">D</font></p>"
     "<p><font face=\"Verdana\" size=\"2\"><a href=\"http://l.example\" "
     "Title=\"more information here...\">[+]</a></font></p></body></html>"},
    {"NoLink", "T", "D", "", "today", "",
     "<html><head></head><body bgcolor=\"#D9DCEA\" dir=\"auto\">"
     "<p align=\"center\" dir=\"auto\"><b><font face=\"Verdana\" size=\"2\" "
     "color=\"#000080\">T</font></b></p>"
     "<p dir=\"auto\"><font face=\"Verdana\" size=\"2\">D</font></p>"
     "<p><font face=\"Verdana\" size=\"1\">Published date: today</font></p></body></html>"},
    {"MarkupInTitleUnchanged", "Fish &amp; <b>chips</b> & \"peas\"", "", "", "", "",
     "<html><head></head><body bgcolor=\"#D9DCEA\" dir=\"auto\">"
     "<p align=\"center\" dir=\"auto\"><b><font face=\"Verdana\" size=\"2\" color=\"#000080\">"
     "Fish &amp; <b>chips</b> & \"peas\"</font></b></p></body></html>"},
    {"AllEmptyKeepsTheHeading", "", "", "", "", "",
     "<html><head></head><body bgcolor=\"#D9DCEA\" dir=\"auto\">"
     "<p align=\"center\" dir=\"auto\"><b><font face=\"Verdana\" size=\"2\" color=\"#000080\"></font></b></p>"
     "</body></html>"},
};

class ItemPage : public testing::TestWithParam<TItemPageCase> {};

TEST_P(ItemPage, IsBuiltFromThePiecesThatAreSet) {
    const TItemPageCase& c = GetParam();
    EXPECT_EQ(BuildItemPage(c.title, c.description, c.link, c.pubDate, c.language), c.page);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemPage, testing::ValuesIn(itemPageCases),
                         [](const testing::TestParamInfo<TItemPageCase>& info) { return info.param.name; });

} // namespace
} // namespace quillfox

namespace quillfox {
namespace {

TEST(ItemPageBaseAddressTest, IsTheItemsLinkOrElseTheChannelsAbsoluteWebLink) {
    struct Case {
        std::string itemLink;
        std::string channelLink;
        std::string base;
    };
    const Case cases[] = {
        {"https://a.example/news/1", "https://c.example/", "https://a.example/news/1"},
        {"HTTP://a.example", "", "HTTP://a.example"},
        {"/news/1", "http://c.example/feed", "http://c.example/feed"},
        {"", "http://c.example/", "http://c.example/"},
        {"news/1", "c.example/feed", ""},
        {"ftp://a.example/x", "javascript:alert(1)", ""},
        {"file:///etc/passwd", "data:text/html,x", ""},
        {"https:///path", "http://", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemPageBaseAddress(c.itemLink, c.channelLink), c.base)
            << c.itemLink << " " << c.channelLink;
}

} // namespace
} // namespace quillfox
