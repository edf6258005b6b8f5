#pragma once

// A look at a document's bytes on their way to the XML parser, taken before the parser sees
// them, for a start tag with a great many attributes: libxml2 2.9 compares each attribute of a
// tag with every one before it, and its tree appends each at the end of a list, so such a tag
// costs the square of its length. Since the look is taken at the bytes, the gate also stops a
// text whose encoding may let bytes that look like markup stand for other characters (UTF-16,
// EBCDIC, ISO-2022, UTF-7 and the like), where the look would be blind. A text the gate stops
// is not a well-formed document.
//
// The count needs no parsing: every attribute the parser takes is a name, blanks, "=", blanks
// and a quoted value, all after the tag's "<" and before any other "<" (a value cannot hold
// one). So the gate counts, from each "<" on, each "=" that blanks and a quote follow, skipping
// the quoted value, until a ">" outside a value or the next "<". That is never fewer than the
// attributes the parser takes in any tag, and exactly as many in a well-formed one.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillfox {

// The most attributes, namespace declarations included, one start tag may have.
inline constexpr std::size_t kMostAttributesInATag = 256;

class MarkupGate {
public:
    // Whether, in the encoding a document's XML declaration names, every byte that looks like
    // markup ("<", "=", quotes, blanks, ">") is that character wherever it stands.
    using MarkupBytesAreThemselves = bool (*)(std::string_view encodingName);

    explicit MarkupGate(MarkupBytesAreThemselves encodingCheck) : encodingCheck_(encodingCheck) {}

    // Looks at the next piece of the text; false once the text may not go to the parser.
    bool Pass(std::string_view piece);
    // Told that the text has ended; false when it may not go to the parser.
    bool Finish();

private:
    enum class State {
        Prolog,  // the first bytes, until the encoding is known
        Outside, // not after a "<"
        InTag,   // after a "<", outside a quoted value
        InValue, // in a quoted value
        Refused,
    };

    void DecideEncoding(bool ended);
    void Scan(const char* at, const char* end);

    MarkupBytesAreThemselves encodingCheck_;
    State state_ = State::Prolog;
    std::string held_;         // the first bytes, while the encoding is not known
    bool afterEquals_ = false; // "=" and blanks only since the last other byte in a tag
    char quote_ = 0;           // the quote of the value being read
    std::size_t attributes_ = 0;
};

} // namespace quillfox
