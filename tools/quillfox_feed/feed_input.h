#pragma once

#include <optional>
#include <string>

namespace quillfox::cli {

// The bytes of FILE, or of standard input for "-" or no name. Empty when the file cannot be
// read; the reason goes to standard error.
std::optional<std::string> ReadInput(const std::string& name);

} // namespace quillfox::cli
