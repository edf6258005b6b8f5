/*
 * Turns the captions of new headlines into the words of a notice, in two steps that share no
 * state. The first counts the titles and shortens those it shows, as plain text; the second joins
 * such lines and escapes them on request. With escaping last, the length limit counts what the
 * reader sees and cannot cut through a character reference.
 */
#include "news/new_headlines_text.h"

#include "common/utf8.h"

namespace quillfox {

namespace {

// One line of at most `length` characters: line breaks and tabs become spaces, and a longer
// text is cut and ends in "…". A malformed byte counts as one character and stays.
std::string OneShortLine(std::string_view text, std::size_t length) {
    std::string line;
    std::size_t characters = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Tested while text remains, so 100 characters at a limit of 100 stay whole, while 101
        // become the first 100 and the ellipsis.
        if (characters == length) {
            line += "\xE2\x80\xA6"; // …
            break;
        }
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(text, pos);
        if (c == U'\r' || c == U'\n' || c == U'\t')
            line += ' ';
        else
            line.append(text.substr(start, pos - start));
        ++characters;
    }
    return line;
}

} // namespace

TNewHeadlinesText NewHeadlinesText(std::string_view place, const std::vector<std::string>& titles) {
    TNewHeadlinesText text;
    const std::size_t count = titles.size();
    text.Summary = std::to_string(count) + (count == 1 ? " new headline in " : " new headlines in ");
    text.Summary += place;
    for (std::size_t i = 0; i < count && i < kNoticeTitles; ++i)
        text.Body.push_back(OneShortLine(titles[i], kNoticeTitleLength));
    // Five titles give three lines and "and 2 more".
    if (count > kNoticeTitles)
        text.Body.push_back("and " + std::to_string(count - kNoticeTitles) + " more");
    return text;
}

std::string NoticeBody(const std::vector<std::string>& lines, bool markup) {
    std::string body;
    for (const std::string& line : lines) {
        if (!body.empty())
            body += '\n';
        if (!markup) {
            body += line;
            continue;
        }
        // One pass over the source, so the "&" of an inserted "&lt;" is not escaped again. The
        // bytes of multi-byte UTF-8 characters never equal these ASCII signs.
        for (const char c : line) {
            if (c == '&')
                body += "&amp;";
            else if (c == '<')
                body += "&lt;";
            else if (c == '>')
                body += "&gt;";
            else
                body += c;
        }
    }
    return body;
}

} // namespace quillfox
