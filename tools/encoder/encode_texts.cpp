// Build-time encoder of the program's fixed texts. Reads NAME=VALUE lines, encodes each
// value with the program's alphabet, checks that DecodeText gives the value back, and writes
// a header of encoded constants. Nothing in the program itself encodes.

#include "common/code_cript.h"
#include "encode_text.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quillfox-encode-texts OUTPUT.h PLAIN.txt\n";
        return 2;
    }
    std::ifstream plain(argv[2], std::ios::binary);
    if (!plain) {
        std::cerr << "quillfox-encode-texts: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::string header = "// Generated at build time by quillfox-encode-texts; do not edit.\n"
                         "#pragma once\n\n#include <string_view>\n\nnamespace quillfox::encoded {\n\n";
    for (std::string argument; std::getline(plain, argument);) {
        if (argument.empty())
            continue;
        const auto equals = argument.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::cerr << "quillfox-encode-texts: expected NAME=VALUE, got '" << argument << "'\n";
            return 2;
        }
        const std::string name = argument.substr(0, equals);
        const std::string value = argument.substr(equals + 1);
        const std::string encoded = quillfox::EncodeText(value);
        if (quillfox::DecodeText(encoded) != value) {
            std::cerr << "quillfox-encode-texts: " << name << " does not decode to its value\n";
            return 1;
        }
        header += "inline constexpr std::string_view " + name + " = \"" + encoded + "\";\n";
    }
    header += "\n} // namespace quillfox::encoded\n";

    const std::string path = argv[1];
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << header;
        if (!file.flush()) {
            std::cerr << "quillfox-encode-texts: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << "quillfox-encode-texts: cannot replace " << path << "\n";
        return 1;
    }
    return 0;
}
