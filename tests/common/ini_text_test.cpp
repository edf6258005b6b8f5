/*
 * Pins how INI text is parsed, looked up and written back. Lookups go through Parse and then
 * Value, which ignores the case of names; the list tests compare Sections, where a section holds
 * its entries in file order with the comments that stood above them. The last test closes the
 * circle: it writes sections, compares the exact text and parses it again.
 */
#include "common/ini_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillfox {
namespace {

struct LookupCase {
    const char* name;
    // A std::string and not a char pointer, so that a case can carry a NUL: that case passes its
    // length of 21, since a bare literal would end at the NUL.
    std::string text;
    const char* section;
    const char* key;
    // nullopt means the key was not found, an empty string that it was found without a value: "k="
    // gives "".
    std::optional<std::string> expected;
};

// A repeated section is dropped whole and not merged. In "[S] a=1 [T] x=1 [s] k=late" the last
// header repeats S, so k is lost and the lookup gives nullopt. The dropping ends at the next new
// name: after a second [A], k in [B] is read again.
TEST(IniText, TheFirstOccurrenceOfAKeyOrSectionWins) {
    const std::vector<LookupCase> cases = {
        {"plain value", "[S]\nk=v\n", "S", "k", "v"},
        {"names regardless of case", "[sEcTiOn]\nKEY=v\n", "Section", "key", "v"},
        {"repeated key", "[S]\nk=first\nk=second\n", "S", "k", "first"},
        {"repeated key in another case", "[S]\nName=first\nNAME=second\n", "S", "name", "first"},
        {"repeated section", "[S]\nk=first\n[T]\nx=1\n[S]\nk=second\n", "S", "k", "first"},
        {"key only in a repeated section", "[S]\na=1\n[T]\nx=1\n[s]\nk=late\n", "S", "k", std::nullopt},
        {"keys after a repeated section's keys", "[S]\n[T]\nx=1\n[S]\ny=1\n[T]\nz=1\n", "T", "z",
         std::nullopt},
        {"keys of the first occurrence stay", "[S]\n[T]\nx=1\n[S]\ny=1\n[T]\nz=1\n", "T", "x", "1"},
        {"a section repeated right after the first", "[Home]\nUrl=a\n[Home]\nPopupMsg=late\n", "Home",
         "PopupMsg", std::nullopt},
        {"a repeat in another case and with blanks", "[Home]\n[ hOME ]\nk=late\n", "Home", "k", std::nullopt},
        {"a repeat whose name begins on the next line", "[Home]\nk=1\n[\n  Home]\nm=late\n", "Home", "m",
         std::nullopt},
        {"a new section after a repeat", "[A]\n[A]\nk=late\n[B]\nk=b\n", "B", "k", "b"},
        {"keys before the first section repeated", "k=first\n[A]\n[]\nm=late\n", "", "m", std::nullopt},
        {"a repeat after the first NUL is not read", std::string("[A]\n\0[A]\nk=1\n[B]\nk=2\n", 21), "B", "k",
         std::nullopt},
        {"missing key", "[S]\nk=v\n", "S", "other", std::nullopt},
        {"missing section", "[S]\nk=v\n", "T", "k", std::nullopt},
        {"empty value", "[S]\nk=\n", "S", "k", ""},
        {"blanks around names and values", "[ S ]\n  k  =  v w  \n", "S", "k", "v w"},
        {"quotes kept", "[S]\nk=\"v\"\n", "S", "k", "\"v\""},
        {"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"bytes that are not UTF-8 are kept", "[S]\nk=\xff\xfe\n", "S", "k", "\xff\xfe"},
        {"no INI at all", "just some words", "S", "k", std::nullopt},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(TIniText::Parse(c.text).Value(c.section, c.key), c.expected) << c.name;
}

// The comments above a repeated section go with it; those above the next new section stay.
TEST(IniText, ARepeatedSectionTakesItsCommentsAlong) {
    // [a] repeats [A] in another case, so y=2 vanishes with its comment and A keeps just x=1.
    const TIniText ini =
        TIniText::Parse("[A]\nx=1\n; about the repeat\n[a]\n; about y\ny=2\n\n; about B\n[B]\n");
    const std::vector<TIniSection> expected = {
        {"A", "", {{"x", "1", ""}}},
        {"B", "; about B", {}},
    };
    EXPECT_EQ(ini.Sections(), expected);
}

// Stripping is chosen when the text is parsed, not at the lookup; the case "quotes kept" above
// shows the default.
TEST(IniText, QuotesAreDroppedOnRequest) {
    EXPECT_EQ(TIniText::Parse("[S]\nk=\"v w\"\n", IniQuotes::Strip).Value("S", "k"), "v w");
}

TEST(IniText, SectionsAndKeysComeInFileOrderOnce) {
    // Z repeats z and [B] repeats [b], so neither 3 nor w=4 appears. The blank line after "; about
    // b" parts that comment from [b], whose own comment stays empty.
    const TIniText ini =
        TIniText::Parse("; about b\n\n[b]\nz=1\n; about y\ny=2\nZ=3\n[a]\nx=1\n[B]\nw=4\n[c]\n");
    const std::vector<TIniSection> expected = {
        {"b", "", {{"z", "1", ""}, {"y", "2", "; about y"}}},
        {"a", "", {{"x", "1", ""}}},
        {"c", "", {}},
    };
    EXPECT_EQ(ini.Sections(), expected);
    // A section without keys is still found, so a null pointer means that the name is absent.
    // Asserted, because the next line dereferences the pointer.
    ASSERT_NE(ini.Section("C"), nullptr);
    EXPECT_TRUE(ini.Section("C")->Entries.empty());
    EXPECT_EQ(ini.Section("d"), nullptr);
}

TEST(IniText, WrittenTextReadsBackTheSame) {
    const std::vector<TIniSection> sections = {
        {"First", "", {{"Key", "value with = and ; inside", "; on the key"}, {"Empty", "", ""}}},
        {"Second", "; a note", {{"K", "v", ""}}},
    };
    const std::optional<std::string> text = WriteIniText(sections);
    ASSERT_TRUE(text.has_value());
    // The section comment sits directly on its header, since a blank line between them would part
    // the two on reading. Only the first = splits key from value, and a ; inside a value starts no
    // comment.
    EXPECT_EQ(*text, "[First]\n\n; on the key\nKey=value with = and ; inside\nEmpty=\n\n\n"
                     "; a note\n[Second]\nK=v\n");
    EXPECT_EQ(TIniText::Parse(*text).Sections(), sections);
}

} // namespace
} // namespace quillfox
