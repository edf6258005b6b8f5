#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// The first titles a notice of new headlines names; the others are counted.
inline constexpr std::size_t kNoticeTitles = 3;
// A longer title is cut there (in characters) and ends in "…".
inline constexpr std::size_t kNoticeTitleLength = 100;

// The text of a notice of new headlines: a summary line ("3 new headlines in Business",
// "1 new headline in Business") and a body of plain text lines.
struct TNewHeadlinesText {
    std::string Summary;
    std::vector<std::string> Body;
};

// The notice for `titles`, the captions of the new headlines in list order, found in `place`
// (the topic's caption). The body holds the first kNoticeTitles titles, one a line, each made
// one line and cut to kNoticeTitleLength characters, then "and N more" when there are more.
TNewHeadlinesText NewHeadlinesText(std::string_view place, const std::vector<std::string>& titles);

// The body as one text for a notification server: the lines joined by line feeds, and with
// `markup` (a server that reads a subset of HTML in bodies) "&", "<" and ">" written as
// character references, so that a title always shows as it reads.
std::string NoticeBody(const std::vector<std::string>& lines, bool markup);

} // namespace quillfox
