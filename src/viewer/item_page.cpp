#include "viewer/item_page.h"

#include "common/ascii_text.h"

#include <initializer_list>

namespace quillfox {

namespace {

// "http://" or "https://" (in any case) followed by a host.
bool IsAbsoluteWebAddress(std::string_view address) {
    const std::string_view::size_type colon = address.find("://");
    if (colon == std::string_view::npos)
        return false;
    const std::string scheme = AsciiLowerCase(address.substr(0, colon));
    const std::string_view::size_type host = colon + 3;
    return (scheme == "http" || scheme == "https") && host < address.size() &&
           address.find_first_of("/?#", host) != host;
}

// Appends the pieces in turn.
void Append(std::string& page, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces)
        page.append(piece);
}

} // namespace

std::string BuildItemPage(std::string_view title, std::string_view description, std::string_view link,
                          std::string_view pubDate, std::string_view language) {
    std::string page = "<html><head>";
    if (!language.empty())
        Append(page, {"<meta http-equiv=\"Content-Language\" content=\"", language, "\">"});
    page += "</head>";
    // The title and the description read in the direction of their own text (their first
    // strong character), so that Arabic or Urdu reads from the right with its punctuation at the
    // end; paragraphs of the description that leave its paragraph take the direction of the
    // body, which comes from them in turn. Left-to-right text is laid out as before. (A style
    // that gives every paragraph its own direction, unicode-bidi: plaintext, made the engine
    // take more than half a minute over a description of megabytes.)
    page += "<body bgcolor=\"#D9DCEA\" dir=\"auto\">";
    Append(page, {"<p align=\"center\" dir=\"auto\"><b><font face=\"Verdana\" size=\"2\" color=\"#000080\">",
                  title, "</font></b></p>"});
    if (!description.empty())
        Append(page, {"<p dir=\"auto\"><font face=\"Verdana\" size=\"2\">", description, "</font></p>"});
    if (!link.empty())
        Append(page, {"<p><font face=\"Verdana\" size=\"2\"><a href=\"", link,
                      "\" Title=\"more information here...\">[+]</a></font></p>"});
    if (!pubDate.empty())
        Append(page, {"<p><font face=\"Verdana\" size=\"1\">Published date: ", pubDate, "</font></p>"});
    page += "</body></html>";
    return page;
}

std::string ItemPageBaseAddress(std::string_view itemLink, std::string_view channelLink) {
    if (IsAbsoluteWebAddress(itemLink))
        return std::string(itemLink);
    if (IsAbsoluteWebAddress(channelLink))
        return std::string(channelLink);
    return {};
}

} // namespace quillfox
