/*
 * Assembles the About page as one HTML string from the program's fixed texts, and supplies the
 * caption and the host name shown in the credit line. BuildAboutPage fetches the addresses first
 * and then appends the blocks from top to bottom, so the order of the appends is the order on the
 * page. Nothing is kept between calls.
 */
#include "viewer/about_page.h"

#include "common/program_texts.h"

namespace quillfox {

std::string HostNameOf(const std::string& address) {
    std::string::size_type start = address.find("://");
    // Without a scheme the search starts at the first character, so "orbis.example/x" works too.
    start = start == std::string::npos ? 0 : start + 3;
    const std::string::size_type end = address.find_first_of("/?#:", start);
    std::string host = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string::size_type at = host.rfind('@');
    return at == std::string::npos ? host : host.substr(at + 1);
}

std::string AboutCaption() { return "About " + ProgramShortName() + "..."; }

std::string BuildAboutPage() {
    // Always the built-in home page: the update information may replace the one the program
    // opens, but never the one this page links to.
    const std::string home = DefaultHomeUrl();
    const std::string mail = MailUrl();
    const std::string products = ProductsUrl();
    const std::string news = NewsUrl();

    std::string page;
    page += "<html><body bgcolor=\"#D9DCEA\">";
    page += "<div align=\"center\"><table border=\"1\" style=\"border-collapse: collapse\" width=\"140\" "
            "height=\"140\">";
    page += "<tr><td bgcolor=\"#FFFFFF\" align=\"center\"><a href=\"" + home + "\">";
    // The picture is loaded from the home address, with the slash added here; the alt text stands
    // in when it cannot be loaded.
    page += "<img src=\"" + home + "/logo.jpg" + "\" border=\"0\" align=\"center\" alt=\"" + LogoText() +
            "\"></a></td>";
    page += "</tr></table></div>";
    page += "<p align=\"center\"><font face=\"Verdana\"><font color=\"#006699\"><b>" + ProgramCaption() +
            "<br></b>";
    // Link target and visible text come from the same address, so they cannot disagree.
    page += "</font><font size=\"1\">developed for <a href=\"" + news + "\">" + HostNameOf(news) +
            "</a></font></font></p>";
    page += "<p align=\"center\"><font face=\"Arial\" size=\"1\">" + SmallPrint1() + "<br>";
    page += SmallPrint2() + "</font></p>";
    page += "<p align=\"center\"><font face=\"Arial\" size=\"1\">" + ContactText();
    page += "<a href=\"" + mail + "\">e-mail</a></font><br>";
    page += "<font face=\"Arial\" size=\"1\">download more free products... click ";
    page += "<a href=\"" + products + "\">HERE</a></font></p>";
    page += "</body></html>";
    return page;
}

} // namespace quillfox
