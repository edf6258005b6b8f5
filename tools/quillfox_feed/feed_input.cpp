#include "feed_input.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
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
    file.seekg(0, std::ios::end);
    const auto size = file.tellg();
    if (size > 0)
        bytes.reserve(static_cast<std::size_t>(size));
    file.seekg(0, std::ios::beg);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        std::cerr << "quillfox-feed: cannot read " << name << "\n";
        return std::nullopt;
    }
    return bytes;
}

} // namespace quillfox::cli
