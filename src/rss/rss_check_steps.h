#pragma once

// Steps of the feed repair that tests look at one by one; the rest of the program uses
// rss_check.h only.

#include <string>
#include <string_view>

namespace quillfox::rss_check_detail {

// Makes the content of a text element well-formed: escapes raw markup characters of plain
// text that holds no escaped reference yet, or, when the text holds a CDATA section anywhere,
// merges every part into one CDATA section of unescaped text. "&amp;#" becomes "&#" at the end.
std::string RepairElementText(std::string_view text);

// Appends a piece to an accumulated line, with one space between unless the line is empty
// or already ends in a space.
void AppendWithSpace(std::string& accumulated, std::string_view piece);

} // namespace quillfox::rss_check_detail
