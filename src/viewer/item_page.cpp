#include "viewer/item_page.h"

namespace quillfox {

namespace {

// "http://" or "https://" (in any case) followed by a host.
bool IsAbsoluteWebAddress(const std::string& address) {
    std::string scheme;
    const std::string::size_type colon = address.find("://");
    if (colon == std::string::npos)
        return false;
    for (const char c : address.substr(0, colon))
        scheme.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    const std::string::size_type host = colon + 3;
    return (scheme == "http" || scheme == "https") && host < address.size() &&
           address.find_first_of("/?#", host) != host;
}

} // namespace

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

std::string ItemPageBaseAddress(const std::string& itemLink, const std::string& channelLink) {
    if (IsAbsoluteWebAddress(itemLink))
        return itemLink;
    if (IsAbsoluteWebAddress(channelLink))
        return channelLink;
    return {};
}

} // namespace quillfox
