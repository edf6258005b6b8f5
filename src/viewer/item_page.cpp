#include "viewer/item_page.h"

namespace quillfox {

std::string BuildItemPage(const std::string& title, const std::string& description, const std::string& link,
                          const std::string& pubDate, const std::string& language) {
    std::string page = "<html><head>";
    if (!language.empty())
        page += "<meta http-equiv=\"Content-Language\" content=\"" + language + "\">";
    page += "</head>";
    page += "<body bgcolor=\"#D9DCEA\">";
    page += "<p align=\"center\"><b><font face=\"Verdana\" size=\"2\" color=\"#000080\">" + title +
            "</font></b></p>";
    if (!description.empty())
        page += "<p><font face=\"Verdana\" size=\"2\">" + description + "</font></p>";
    if (!link.empty())
        page += "<p><font face=\"Verdana\" size=\"2\"><a href=\"" + link +
                "\" Title=\"more information here...\">[+]</a></font></p>";
    if (!pubDate.empty())
        page += "<p><font face=\"Verdana\" size=\"1\">Published date: " + pubDate + "</font></p>";
    page += "</body></html>";
    return page;
}

} // namespace quillfox
