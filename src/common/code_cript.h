#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The program's own Base64 alphabet: the value of a character is its position. The stored
// texts of the program and the closed-build entries of the update information use it.
inline constexpr std::string_view kCodeAlphabet =
    "YdmU+qAvn8KrTDZNsLXb92Mzu1p7WB0y/4cJkeal6GxPCS3FQjEOwI5iVohgRfHt";

// Value of one character in kCodeAlphabet, or -1 when it is not part of the alphabet.
int CodeValue(char c);

// Decodes a stored text. Never fails: characters outside the alphabet count as -1 and still
// give bytes, characters after the last whole group of four are ignored, and the text ends at
// the first NUL.
std::string DecodeText(std::string_view encoded);

} // namespace quillfox
