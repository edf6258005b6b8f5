#pragma once

#include "common/secret_text.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace quillfox::test {

// The flags of the memory mapping that holds `address`, as /proc/self/smaps lists them; "dd"
// means core dumps leave the mapping out. Empty when no mapping holds it.
inline std::string MappingFlagsOf(const void* address) {
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = where >= start && where < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8);
    }
    return {};
}

// Whether the memory holding `secret` is left out of core dumps.
inline bool LeftOutOfCoreDumps(const TSecretText& secret) {
    return (" " + MappingFlagsOf(secret.CString()) + " ").find(" dd ") != std::string::npos;
}

} // namespace quillfox::test
