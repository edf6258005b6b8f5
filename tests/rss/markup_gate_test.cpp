/*
 * Checks a gate that takes markup in chunks through Pass, gives its last word in Finish, and
 * refuses tags with too many attributes and encodings that the caller's predicate does not accept.
 * Each case runs through two gates, one fed the whole text and one fed single bytes, because the
 * verdict must not depend on where the chunks are cut.
 */
#include "rss/markup_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillfox {
namespace {

// The predicate handed to the gate. It rejects even "UTF-8", yet a document that declares no
// encoding is expected to pass.
bool OnlyGoodIsReadable(std::string_view name) { return name == "good"; }

// The gate's verdict on a text handed over whole, and handed over one byte at a time.
struct Verdicts {
    bool whole;
    bool byteByByte;
};

Verdicts Pass(const std::string& text) {
    MarkupGate whole(OnlyGoodIsReadable);
    const bool wholePassed = whole.Pass(text) && whole.Finish();
    MarkupGate bytes(OnlyGoodIsReadable);
    // In the loop the call stands before the &&, so the gate still gets every byte after a
    // refusal, while a later true cannot undo an earlier false. Finish is handled the same way.
    bool bytesPassed = true;
    for (const char c : text)
        bytesPassed = bytes.Pass(std::string_view(&c, 1)) && bytesPassed;
    bytesPassed = bytes.Finish() && bytesPassed;
    return {wholePassed, bytesPassed};
}

// Gives count attributes with distinct names, each led by a blank so that the text can follow a
// tag name: a count of 2 gives a0 and a1. The pattern must contain "{}", since replace throws when
// find has no position to give.
std::string Attributes(std::size_t count, const std::string& pattern = "a{}=\"\"") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        std::string attribute = pattern;
        attribute.replace(attribute.find("{}"), 2, std::to_string(i));
        text += " " + attribute;
    }
    return text;
}

struct GateCase {
    const char* name;
    std::string text;
    bool passes;
};

TEST(MarkupGateTest, StopsTagsWithTooManyAttributesAndUnreadableEncodings) {
    const std::size_t most = kMostAttributesInATag;
    // Most attribute cases sit at the limit or one above it, so an error of one in the count
    // shows. In the case with '>' inside a value, that attribute plus the most allowed is one too
    // many, which is noticed only if counting goes on past the '>'. Texts with zero bytes are
    // given their length, as they would otherwise end at the first zero.
    const std::vector<GateCase> cases = {
        {"a plain document", "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel/></rss>", true},
        {"the most attributes", "<rss" + Attributes(most) + ">", true},
        {"one attribute too many", "<rss" + Attributes(most + 1) + "/>", false},
        {"namespace declarations count", "<rss" + Attributes(most + 1, "xmlns:p{}='u'") + ">", false},
        {"blanks around the equals sign", "<rss" + Attributes(most + 1, "a{} \r\n= \t\"\"") + ">", false},
        {"a > inside a value does not end the tag", "<rss a=\">\"" + Attributes(most) + ">", false},
        {"a < ends the tag", "<a" + Attributes(most) + "<b" + Attributes(most) + ">", true},
        {"a < ends a value and the tag", "<a b=\"<c" + Attributes(most) + ">", true},
        {"each tag counts alone", "<a" + Attributes(most) + "><b" + Attributes(most) + ">", true},
        {"text between tags does not count", "<a>" + Attributes(most + 1) + "</a>", true},
        {"an equals sign without a quoted value does not count", "<a" + Attributes(most + 1, "a{}=b") + ">",
         true},
        {"encoding UTF-8 by default", "<?xml version='1.0'?><a/>", true},
        {"a named encoding that is readable", "<?xml version='1.0' encoding = \"good\"?><a/>", true},
        {"a named encoding that is not", "<?xml version='1.0' encoding='bad'?><a/>", false},
        {"the byte order mark of UTF-8", "\xEF\xBB\xBF<?xml version='1.0' encoding='bad'?><a/>", false},
        {"a name with other characters is no name", "<?xml version='1.0' encoding='b d'?><a/>", true},
        {"a byte order mark of UTF-16", std::string("\xFF\xFE<\0a\0/\0>\0", 10), false},
        {"zero bytes among the first four", std::string("<\0?\0", 4), false},
        {"EBCDIC", "\x4C\x6F\xA7\x94\x93", false},
        {"a declaration too long to read", "<?xml version='1.0'" + std::string(5000, ' ') + "?><a/>", false},
        {"a processing instruction named like the declaration", "<?xml-stylesheet encoding='bad'?><a/>",
         true},
        {"a text shorter than four bytes", "<a>", true},
        {"no text at all", "", true},
    };
    for (const GateCase& c : cases) {
        const Verdicts verdicts = Pass(c.text);
        EXPECT_EQ(verdicts.whole, c.passes) << c.name;
        EXPECT_EQ(verdicts.byteByByte, c.passes) << c.name << ", one byte at a time";
    }
}

} // namespace
} // namespace quillfox
