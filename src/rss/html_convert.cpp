#include "rss/html_convert.h"

#include "common/ascii_text.h"
#include "common/utf8.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace quillfox {

XmlCharRefError::XmlCharRefError(std::string_view reference)
    : std::runtime_error(std::string(reference) + " is not a valid XmlCharRef value.") {}

// The named entities of HTML 4.01's Latin-1 and special sets plus minus, trade and hellip.
// "&nbsp;" and "&minus;" stand for the plain space and hyphen-minus. "&circ;" and "&tilde;"
// stand for the modifier letters U+02C6 and U+02DC (the byte values 136 and 152 of a Western
// code page would be invisible control characters as code points).
const std::array<std::string_view, kEntityCount> NamedEntities = {
    "&nbsp;",   "&quot;",   "&amp;",    "&minus;",  "&lt;",     "&gt;",     "&circ;",   "&tilde;",
    "&iexcl;",  "&curren;", "&cent;",   "&pound;",  "&yen;",    "&brvbar;", "&sect;",   "&uml;",
    "&copy;",   "&ordf;",   "&laquo;",  "&not;",    "&shy;",    "&reg;",    "&trade;",  "&macr;",
    "&deg;",    "&plusmn;", "&sup2;",   "&sup3;",   "&acute;",  "&micro;",  "&para;",   "&middot;",
    "&cedil;",  "&sup1;",   "&ordm;",   "&raquo;",  "&frac14;", "&frac12;", "&frac34;", "&iquest;",
    "&times;",  "&divide;", "&Agrave;", "&Aacute;", "&Acirc;",  "&Atilde;", "&Auml;",   "&Aring;",
    "&AElig;",  "&Ccedil;", "&Egrave;", "&Eacute;", "&Ecirc;",  "&Euml;",   "&Igrave;", "&Iacute;",
    "&Icirc;",  "&Iuml;",   "&ETH;",    "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",  "&Otilde;",
    "&Ouml;",   "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;",  "&Uuml;",   "&Yacute;", "&THORN;",
    "&szlig;",  "&agrave;", "&aacute;", "&acirc;",  "&atilde;", "&auml;",   "&aring;",  "&aelig;",
    "&ccedil;", "&egrave;", "&eacute;", "&ecirc;",  "&euml;",   "&igrave;", "&iacute;", "&icirc;",
    "&iuml;",   "&eth;",    "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",  "&otilde;", "&ouml;",
    "&oslash;", "&ugrave;", "&uacute;", "&ucirc;",  "&uuml;",   "&yacute;", "&thorn;",  "&yuml;",
    "&OElig;",  "&oelig;",  "&Scaron;", "&scaron;", "&Yuml;",   "&circ;",   "&tilde;",  "&ensp;",
    "&emsp;",   "&thinsp;", "&zwnj;",   "&zwj;",    "&lrm;",    "&rlm;",    "&ndash;",  "&mdash;",
    "&lsquo;",  "&rsquo;",  "&sbquo;",  "&ldquo;",  "&rdquo;",  "&bdquo;",  "&dagger;", "&Dagger;",
    "&hellip;", "&permil;", "&lsaquo;", "&rsaquo;", "&euro;"};

const std::array<std::string_view, kEntityCount> NumericEntities = {
    "&#32;",   "&#34;",   "&#38;",   "&#45;",   "&#60;",   "&#62;",   "&#710;",  "&#732;",  "&#161;",
    "&#164;",  "&#162;",  "&#163;",  "&#165;",  "&#166;",  "&#167;",  "&#168;",  "&#169;",  "&#170;",
    "&#171;",  "&#172;",  "&#173;",  "&#174;",  "&#8482;", "&#175;",  "&#176;",  "&#177;",  "&#178;",
    "&#179;",  "&#180;",  "&#181;",  "&#182;",  "&#183;",  "&#184;",  "&#185;",  "&#186;",  "&#187;",
    "&#188;",  "&#189;",  "&#190;",  "&#191;",  "&#215;",  "&#247;",  "&#192;",  "&#193;",  "&#194;",
    "&#195;",  "&#196;",  "&#197;",  "&#198;",  "&#199;",  "&#200;",  "&#201;",  "&#202;",  "&#203;",
    "&#204;",  "&#205;",  "&#206;",  "&#207;",  "&#208;",  "&#209;",  "&#210;",  "&#211;",  "&#212;",
    "&#213;",  "&#214;",  "&#216;",  "&#217;",  "&#218;",  "&#219;",  "&#220;",  "&#221;",  "&#222;",
    "&#223;",  "&#224;",  "&#225;",  "&#226;",  "&#227;",  "&#228;",  "&#229;",  "&#230;",  "&#231;",
    "&#232;",  "&#233;",  "&#234;",  "&#235;",  "&#236;",  "&#237;",  "&#238;",  "&#239;",  "&#240;",
    "&#241;",  "&#242;",  "&#243;",  "&#244;",  "&#245;",  "&#246;",  "&#248;",  "&#249;",  "&#250;",
    "&#251;",  "&#252;",  "&#253;",  "&#254;",  "&#255;",  "&#338;",  "&#339;",  "&#352;",  "&#353;",
    "&#376;",  "&#710;",  "&#732;",  "&#8194;", "&#8195;", "&#8201;", "&#8204;", "&#8205;", "&#8206;",
    "&#8207;", "&#8211;", "&#8212;", "&#8216;", "&#8217;", "&#8218;", "&#8220;", "&#8221;", "&#8222;",
    "&#8224;", "&#8225;", "&#8230;", "&#8240;", "&#8249;", "&#8250;", "&#8364;"};

namespace {

int HexValue(char c) {
    if (IsDecimalDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Step 1: every CR LF pair goes, in one left-to-right pass.
std::string RemoveCrLfPairs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Step 2: tags are removed. The text before the first "<" is final; from that "<" on, each
// ">" removes either the whole tag (when no other "<" lies between) or, when another "<"
// comes first, everything from that inner "<" through the ">", keeping the outer "<" open.
// A "<" that no ">" follows stays with everything after it. This gives the same text as
// restarting the search at the outer "<" after each removal, in one pass.
std::string RemoveTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t lastClose = text.rfind('>');
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos || lastClose == std::string_view::npos || lastClose < open) {
            out.append(text.substr(i));
            return out;
        }
        out.append(text.substr(i, open - i));
        // Inside the tag opened at `open`: the text kept between the removed inner tags.
        std::string kept = "<";
        std::size_t j = open + 1;
        bool closed = false;
        while (true) {
            const std::size_t special = text.find_first_of("<>", j);
            if (special == std::string_view::npos) {
                break;
            }
            if (text[special] == '>') {
                closed = true;
                i = special + 1;
                break;
            }
            // Another "<" before the next ">": it and everything through that ">" go.
            const std::size_t close = text.find('>', special + 1);
            if (close == std::string_view::npos)
                break;
            kept.append(text.substr(j, special - j));
            j = close + 1;
        }
        if (!closed) {
            out.append(kept);
            out.append(text.substr(j));
            return out;
        }
    }
    return out;
}

// Step 3: runs of spaces become one space, then runs of tabs one tab, then tabs spaces.
std::string CollapseRuns(std::string_view text, char c) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c && !out.empty() && out.back() == c && i > 0 && text[i - 1] == c)
            continue;
        out.push_back(text[i]);
    }
    return out;
}

std::string NormalizeBlanks(std::string_view text) {
    std::string out = CollapseRuns(CollapseRuns(text, ' '), '\t');
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

// The place of a named entity in NamedEntities, the first where a name is there twice; every
// "&" of a caption may be looked up, so this is a hash lookup rather than a pass over the table.
std::optional<std::size_t> FindNamedEntity(std::string_view candidate) {
    static const std::unordered_map<std::string_view, std::size_t> places = [] {
        std::unordered_map<std::string_view, std::size_t> map;
        for (std::size_t i = 0; i < kEntityCount; ++i)
            map.emplace(NamedEntities[i], i);
        return map;
    }();
    const auto found = places.find(candidate);
    if (found == places.end())
        return std::nullopt;
    return found->second;
}

// Step 4: a candidate "&" ... ";" of at most 10 characters that equals a named entity becomes
// its numeric reference; the search goes on right after the "&".
std::string ReplaceNamedEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        i = amp + 1;
        // The first ";" after the "&" must lie within the next 9 characters.
        const std::size_t semicolon = text.substr(0, std::min(text.size(), amp + 10)).find(';', amp + 1);
        if (semicolon == std::string_view::npos || (amp + 1 < text.size() && text[amp + 1] == '#')) {
            out.push_back('&');
            continue;
        }
        const std::string_view candidate = text.substr(amp, semicolon - amp + 1);
        const std::optional<std::size_t> match = FindNamedEntity(candidate);
        if (!match) {
            out.push_back('&');
            continue;
        }
        out.append(NumericEntities[*match]);
        i = semicolon + 1;
    }
    return out;
}

// Step 5: "&#" ... ";" of at most 10 characters is decoded, and the search starts again from
// the beginning, so that a reference made by a replacement is decoded in turn.
std::string DecodeNumericReferences(std::string_view text) { return DecodeNumericCharRefs(text, 10); }

} // namespace

bool IsCharRefSyntax(std::string_view reference) {
    if (reference.empty() || reference.back() != ';')
        return false;
    if (reference.starts_with("&#x")) {
        if (reference.size() <= 4)
            return false;
        return std::all_of(reference.begin() + 3, reference.end() - 1, IsHexDigit);
    }
    if (!reference.starts_with("&#") || reference.size() <= 3)
        return false;
    return std::all_of(reference.begin() + 2, reference.end() - 1, IsDecimalDigit);
}

bool IsXmlCodePoint(std::int64_t value) {
    return value == 9 || value == 10 || value == 13 || (value >= 32 && value <= 65533);
}

char32_t CharRefToCodePoint(std::string_view reference) {
    if (!IsCharRefSyntax(reference))
        throw XmlCharRefError(reference);
    const bool hex = reference.starts_with("&#x");
    const std::string_view digits = reference.substr(hex ? 3 : 2, reference.size() - (hex ? 4 : 3));
    // Read as a 32-bit signed number; one that does not fit is no reference.
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * (hex ? 16 : 10) + (hex ? HexValue(c) : c - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            throw XmlCharRefError(reference);
    }
    if (value > 0x10FFFF)
        throw XmlCharRefError(reference);
    if (value < 0x10000 && (!IsXmlCodePoint(value) || (value >= 0xD800 && value <= 0xDFFF)))
        throw XmlCharRefError(reference);
    return static_cast<char32_t>(value);
}

std::string CharRefToWide(std::string_view reference) {
    return Utf8FromCodePoint(CharRefToCodePoint(reference));
}

std::string DecodeNumericCharRefs(std::string_view text, std::size_t reach) {
    // The text is kept in one buffer as [0, write) + [read, end); a decoded character is never
    // longer than its reference. Instead of starting again at the beginning after a
    // replacement, the scan steps back only as far as a reference that the replacement
    // completes can begin: reach - 1 characters, or with an unlimited reach one character,
    // since an "&#" is then never passed over (the scan stops at the first without a ";").
    const std::size_t lookback = reach == std::string_view::npos ? 1 : reach - 1;
    std::string buffer(text);
    std::size_t write = 0;
    std::size_t read = 0;
    const std::size_t end = buffer.size();
    while (read < end) {
        if (buffer[read] == '&' && read + 1 < end && buffer[read + 1] == '#') {
            const std::size_t limit = reach >= end - read ? end : read + reach;
            const std::size_t semicolon = std::string_view(buffer).substr(0, limit).find(';', read + 1);
            if (semicolon != std::string_view::npos) {
                const std::string decoded =
                    CharRefToWide(std::string_view(buffer).substr(read, semicolon - read + 1));
                read = semicolon + 1 - decoded.size();
                std::copy(decoded.begin(), decoded.end(), buffer.begin() + static_cast<std::ptrdiff_t>(read));
                const std::size_t back = std::min(lookback, write);
                std::copy_backward(buffer.begin() + static_cast<std::ptrdiff_t>(write - back),
                                   buffer.begin() + static_cast<std::ptrdiff_t>(write),
                                   buffer.begin() + static_cast<std::ptrdiff_t>(read));
                write -= back;
                read -= back;
                continue;
            }
            // No ";" up to the end of the text: no later reference can end either.
            if (limit == end)
                break;
        }
        buffer[write++] = buffer[read++];
    }
    // What is left from an "&#" without a ";" after it stays as it is.
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(read), buffer.end(),
              buffer.begin() + static_cast<std::ptrdiff_t>(write));
    buffer.resize(write + (end - read));
    return buffer;
}

std::string HtmlToPlainText(std::string_view text) {
    // Each step leaves a text without its markers as it is, and most titles are plain: a step
    // whose marker is absent is skipped instead of copying the text through it, and a text
    // that no step changes is copied once, at the end.
    std::string plain;
    std::string_view current = text;
    const auto apply = [&plain, &current](auto step) {
        plain = step(current);
        current = plain;
    };
    const auto holds = [&current](auto marker) { return current.find(marker) != std::string_view::npos; };
    if (holds("\r\n"))
        apply(RemoveCrLfPairs);
    if (holds('<'))
        apply(RemoveTags);
    if (holds("  ") || holds('\t'))
        apply(NormalizeBlanks);
    if (holds('&')) {
        apply(ReplaceNamedEntities);
        if (holds("&#"))
            apply(DecodeNumericReferences);
    }
    if (current.data() != plain.data())
        return std::string(current);
    return plain;
}

} // namespace quillfox
