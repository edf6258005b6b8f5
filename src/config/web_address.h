#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The address's scheme in lower case ("https" for "HTTPS://x"), or empty when it has none.
std::string AddressScheme(std::string_view address);

// Only http and https addresses with something after "//", and mailto addresses with something
// after the colon, are ever handed to another program.
bool IsOpenableAddress(std::string_view address);

// The address as a valid URI for another program: every byte that may not stand in a URI
// (blanks, control characters, non-ASCII bytes, and " < > \ ^ ` { | }) becomes %XX, and so
// does a "%" that does not start an escape. Letters, digits, the characters - . _ ~ and the
// delimiters : / ? # [ ] @ ! $ & ' ( ) * + , ; = stay as they are, and existing %XX escapes
// are kept, so a valid address comes back unchanged and nothing is encoded twice.
std::string EncodeForUri(std::string_view address);

} // namespace quillfox
