#pragma once

#include <string>

namespace quillfox {

// The About page: the maker's logo linked to the built-in home page, the program's caption, a
// credit line linking the news service, two lines of small print and the contact and product
// links. The fixed texts are decoded anew and inserted as they are.
std::string BuildAboutPage();

// The description window's caption while it shows the About page.
std::string AboutCaption();

// The host name of an address ("https://orbis.example/x" gives "orbis.example"), the link text
// of the credit line.
std::string HostNameOf(const std::string& address);

} // namespace quillfox
