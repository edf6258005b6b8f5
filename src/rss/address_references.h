#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The address of a link or an image as it should be opened. The repair wraps these addresses
// in CDATA sections as they stand, so a correctly escaped "&amp;" reaches the records
// literally; this decodes, in one left-to-right pass:
// - the five predefined references "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;";
// - numeric references ("&#" decimal ";" or "&#x" hexadecimal ";") whose code point is an XML
//   character, as UTF-8.
// Anything else, a raw "&" or "&#0;" for instance, stays as it is, and the characters a
// reference decodes to are never decoded again ("&amp;amp;" gives "&amp;").
std::string DecodeAddressReferences(std::string_view address);

} // namespace quillfox
