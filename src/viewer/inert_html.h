#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The HTML fragment `bodyUtf8` (the inner HTML of a page's body) without active content, for a
// page saved to a file that any browser may open later. It is read with libxml2's HTML parser
// and written anew, so that what a browser reads from the result is the tree written here:
// text and attribute values escaped, attribute values quoted, names only of letters, digits
// and "-_:.", no comments or processing instructions.
//
// Left out with everything inside them: script, noscript, template, object, embed, applet,
// param, frame, frameset, iframe, noframes, noembed, xmp, plaintext, svg, math, meta, link,
// base and title elements, and style elements whose text holds "<". Left out of every
// element: event handler attributes (on...), srcdoc, style attributes that name a script or
// a binding, and attributes whose value is a javascript:, vbscript: or livescript: address
// (spaces, tabs and line breaks anywhere, and character references, do not hide one) or a
// data: address other than a picture's. Everything else, the text and the look, stays.
std::string InertBodyHtml(std::string_view bodyUtf8);

} // namespace quillfox
