/*
 * Converts the text on standard input to plain text on standard output. Unreadable input, or a
 * character reference that the converter rejects with an exception, gives status 1.
 */
#include "commands.h"
#include "feed_input.h"

#include "rss/html_convert.h"

#include <iostream>

namespace quillfox::cli {

int RunPlain(const Arguments& arguments) {
    if (!arguments.empty()) {
        std::cerr << "usage: quillfox-feed plain < TEXT\n";
        return 2;
    }
    const std::optional<std::string> text = ReadInput("-");
    if (!text)
        return 1;
    try {
        std::cout << HtmlToPlainText(*text);
    } catch (const XmlCharRefError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace quillfox::cli
