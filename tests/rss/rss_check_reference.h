#pragma once

#include "rss/rss_check.h"

#include <optional>
#include <string_view>

namespace quillfox::reference_repair {

// The feed repair as first written; see rss_check_reference.cpp.
RepairResult RepairRssStream(std::optional<std::string_view> stream, const RepairedLineSink& output);

} // namespace quillfox::reference_repair
