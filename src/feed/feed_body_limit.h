#pragma once

#include <cstdint>

namespace quillfox {

// The most bytes of a feed body the program takes in, downloaded or read from a file: a hostile
// server or an endless input cannot make it hold more.
inline constexpr std::int64_t kMostFeedBodyBytes = std::int64_t{512} << 20;

} // namespace quillfox
