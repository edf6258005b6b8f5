#pragma once

#include "common/window_placement.h"

#include <vector>

namespace quillfox {

// The screens as the window system reports them now, the primary screen first; empty when it
// reports none.
std::vector<TScreenArea> CurrentScreenAreas();

} // namespace quillfox
