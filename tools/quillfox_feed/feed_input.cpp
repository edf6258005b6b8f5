#include "feed_input.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace quillfox::cli {

std::optional<std::string> ReadInput(const std::string& name) {
    if (name.empty() || name == "-") {
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        return std::move(buffer).str();
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        std::cerr << "quillfox-feed: cannot read " << name << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[1 << 16];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        std::cerr << "quillfox-feed: cannot read " << name << "\n";
        return std::nullopt;
    }
    return bytes;
}

} // namespace quillfox::cli
