/*
 * Checks the decoder and the program's fixed texts. The decoder is fed well-known Base64 samples
 * mapped into the program's alphabet, then malformed input whose exact result is fixed here. The
 * fixed texts are compared with a generated list of plain values, and two of them with their
 * replacements from the environment. Those variables belong to the whole process, so both tests of
 * the texts set or clear them first, and the last one clears them again at its end.
 */
#include "common/code_cript.h"
#include "common/program_texts.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace quillfox {
namespace {

// Standard Base64 text rewritten into the program's alphabet, so that DecodeText can be
// checked against a well-known decoding.
std::string FromStandardBase64(const std::string& standard) {
    const std::string standardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The position in the standard alphabet picks the character at the same position in
    // kCodeAlphabet, so the value stays and only its sign changes; padding is copied. The input
    // may hold nothing but standard Base64 characters, because find returns npos for others and
    // the index would be out of range.
    for (char c : standard)
        out += c == '=' ? '=' : kCodeAlphabet[standardAlphabet.find(c)];
    return out;
}

TEST(CodeAlphabet, HoldsEachBase64CharacterOnce) {
    ASSERT_EQ(kCodeAlphabet.size(), 64u);
    const std::string standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (char c : standard)
        EXPECT_EQ(kCodeAlphabet.find(c), kCodeAlphabet.rfind(c)) << c;
    EXPECT_NE(kCodeAlphabet, standard);
    // Padding has no value of its own: it gets the same -1 that the edge cases below show for
    // characters outside the alphabet.
    EXPECT_EQ(CodeValue('='), -1);
    EXPECT_EQ(CodeValue(kCodeAlphabet[63]), 63);
}

TEST(DecodeText, IsBase64OverTheProgramsAlphabetForWellFormedInput) {
    EXPECT_EQ(DecodeText(FromStandardBase64("SGVsbG8sIHdvcmxk")), "Hello, world");
    EXPECT_EQ(DecodeText(FromStandardBase64("SGVsbG8=")), "Hello");
    EXPECT_EQ(DecodeText(FromStandardBase64("SGVsbA==")), "Hell");
    // Two bytes above 127, so a decoder that treated its output as ASCII would fail here.
    EXPECT_EQ(DecodeText(FromStandardBase64("w6k=")), "\xC3\xA9");
}

TEST(DecodeText, EdgeCases) {
    const char a = kCodeAlphabet[0]; // value 0
    const char b = kCodeAlphabet[1]; // value 1
    const std::string group = FromStandardBase64("SGVs");
    struct Case {
        std::string name;
        std::string input;
        std::string expected;
    };
    // The odd bytes follow from the value -1: in the first place it is multiplied by 4, giving -4,
    // which is the byte FC (252); in the second it is multiplied by 16, giving -16, the byte F0.
    // Expected texts that contain a NUL are built with an explicit length, as a bare literal would
    // end at it.
    const Case cases[] = {
        {"empty", "", ""},
        {"shorter than a group", group.substr(0, 3), ""},
        {"five characters decode the first group only", group + group[0], "Hel"},
        {"third '=' with a fourth alphabet character gives two bytes", std::string{a, a, '=', b},
         std::string("\x00\x01", 2)},
        {"four '=' give one byte 252", "====", "\xFC"},
        {"'=' in the first two places is outside the alphabet", std::string{'=', '=', a, a},
         std::string("\xFC\xF0\x00", 3)},
        {"a character outside the alphabet counts as -1", std::string{'!', a, a, a},
         std::string("\xFC\x00\x00", 3)},
        {"text ends at the first NUL", group + std::string("\0", 1) + group, "Hel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeText(c.input), c.expected) << c.name;
}

TEST(DecodeText, IsCaseSensitive) { EXPECT_NE(DecodeText("abcd"), DecodeText("ABCD")); }

// Every fixed text decodes back to the plain value the build encoded.
TEST(ProgramTexts, DecodeToTheirPlainValues) {
    ::unsetenv("QUILLFOX_FEED_BASE_URL");
    ::unsetenv("QUILLFOX_UPDATE_URL");
    // The keys are the names used in plain_texts.txt, which are not always those of the functions:
    // "HomeUrl" is read through DefaultHomeUrl and "News" through NewsUrl.
    const std::map<std::string, std::string (*)()> accessors = {
        {"ProgramShortName", ProgramShortName},
        {"ProgramCaption", ProgramCaption},
        {"ParentFolderName", ParentFolderName},
        {"FeedBaseUrl", FeedBaseUrl},
        {"FeedQueryFormat", FeedQueryFormat},
        {"FeedUserAgent", FeedUserAgent},
        {"HomeUrl", DefaultHomeUrl},
        {"UpdateInfoUrl", UpdateInfoUrl},
        {"ClosedVersionMessage", ClosedVersionMessage},
        {"News", NewsUrl},
        {"Mail", MailUrl},
        {"Products", ProductsUrl},
        {"LogoText", LogoText},
        {"SmallPrint1", SmallPrint1},
        {"SmallPrint2", SmallPrint2},
        {"ContactText", ContactText},
    };
    std::ifstream plain(test::GeneratedDir() / "plain_texts.txt");
    ASSERT_TRUE(plain) << "plain_texts.txt is missing";
    std::size_t seen = 0;
    for (std::string line; std::getline(plain, line);) {
        if (line.empty())
            continue;
        const auto equals = line.find('=');
        // Split at the first '=', so a value may contain more of them, as an address with a query
        // does.
        const std::string name = line.substr(0, equals);
        // Has to stop the test, since at() on the next line throws for an unknown name.
        ASSERT_TRUE(accessors.contains(name)) << name;
        EXPECT_EQ(accessors.at(name)(), line.substr(equals + 1)) << name;
        ++seen;
    }
    // The lines read all named a known accessor, so with no name listed twice, equal counts mean
    // that no accessor lacks its line.
    EXPECT_EQ(seen, accessors.size());
    EXPECT_EQ(ProgramCaption(), "Quillfox Reader");
}

TEST(ProgramTexts, EnvironmentReplacesTheFeedAndUpdateAddresses) {
    ::setenv("QUILLFOX_FEED_BASE_URL", "http://127.0.0.1:8080/news", 1);
    ::setenv("QUILLFOX_UPDATE_URL", "http://127.0.0.1:8080/update.ini", 1);
    EXPECT_EQ(FeedBaseUrl(), "http://127.0.0.1:8080/news");
    EXPECT_EQ(UpdateInfoUrl(), "http://127.0.0.1:8080/update.ini");
    ::setenv("QUILLFOX_FEED_BASE_URL", "", 1);
    // A variable that is set but empty counts as not set, and the built-in address is used.
    EXPECT_EQ(FeedBaseUrl(), "http://news.orbis.example/news");
    ::unsetenv("QUILLFOX_FEED_BASE_URL");
    ::unsetenv("QUILLFOX_UPDATE_URL");
}

} // namespace
} // namespace quillfox
