#include "common/code_cript.h"

#include <array>

namespace quillfox {

namespace {

constexpr std::array<int, 256> MakeValueTable() {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kCodeAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kCodeAlphabet[i])] = static_cast<int>(i);
    return table;
}

constexpr std::array<int, 256> kValues = MakeValueTable();

} // namespace

int CodeValue(char c) { return kValues[static_cast<unsigned char>(c)]; }

std::string DecodeText(std::string_view encoded) {
    encoded = encoded.substr(0, encoded.find('\0'));
    std::string result;
    const std::size_t groups = encoded.size() / 4;
    result.reserve(groups * 3);
    for (std::size_t g = 0; g < groups; ++g) {
        const char* c = encoded.data() + g * 4;
        // "=" only counts as padding in the last two places; before that it is simply a
        // character outside the alphabet. C++ division truncates toward zero, as required.
        const int v1 = CodeValue(c[0]);
        const int v2 = CodeValue(c[1]);
        const bool secondByte = c[2] != '=';
        const bool thirdByte = c[3] != '=';
        const int v3 = secondByte ? CodeValue(c[2]) : 0;
        const int v4 = thirdByte ? CodeValue(c[3]) : 0;
        result.push_back(static_cast<char>((v1 * 4 + v2 / 16) & 0xFF));
        if (secondByte)
            result.push_back(static_cast<char>(((v2 % 16) * 16 + v3 / 4) & 0xFF));
        if (thirdByte)
            result.push_back(static_cast<char>(((v3 % 4) * 64 + v4) & 0xFF));
    }
    return result;
}

} // namespace quillfox
