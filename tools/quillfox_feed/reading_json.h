#pragma once

#include "rss/rss_reader.h"

#include <iosfwd>

namespace quillfox::cli {

// Writes a reading as one JSON object and a line break: stage, message, box, head, items and
// the headline rows' captions.
void WriteReadingJson(std::ostream& out, const FeedReading& reading);

} // namespace quillfox::cli
