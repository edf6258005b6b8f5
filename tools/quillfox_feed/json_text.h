#pragma once

#include <string>
#include <string_view>

namespace quillfox::cli {

// Appends a text as a JSON string, exactly as nlohmann::json's dump writes it without
// ensuring ASCII and with invalid UTF-8 replaced: quotes, backslashes and control characters
// escaped, every other character as it is. Well-formed UTF-8 is written in one pass; the rare
// text that is not goes through nlohmann::json, so that the replacement stays exactly its own.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace quillfox::cli
