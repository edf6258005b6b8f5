#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quillfox {

enum class LinkRule { Follow, Refuse };

// The content of a regular file of at most `maxBytes` bytes; nothing when it is missing,
// unreadable, not a regular file, larger, or (with LinkRule::Refuse) a symbolic link.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes,
                                         LinkRule links = LinkRule::Follow);

} // namespace quillfox
