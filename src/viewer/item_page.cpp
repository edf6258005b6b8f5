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
    // Each paragraph runs in the direction of its own text (its first strong character), so
    // that Arabic or Urdu reads from the right with its punctuation at the end, also where a
    // description mixes it with left-to-right paragraphs; left-to-right text is laid out as
    // before.
    page += "<style>p,li,dd,dt,blockquote,h1,h2,h3,h4,h5,h6{unicode-bidi:plaintext}"
            "p:not([align]),li,dd,dt,blockquote,h1,h2,h3,h4,h5,h6{text-align:start}</style>";
    page += "</head>";
    page += "<body bgcolor=\"#D9DCEA\">";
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
