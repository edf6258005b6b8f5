// The JSON strings of the feed tool are exactly those nlohmann::json writes, for every kind of
// text a feed can bring: plain, escaped, any UTF-8 and bytes that are no UTF-8.

#include "json_text.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quillfox::cli {
namespace {

std::string Expected(std::string_view text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Written(std::string_view text) {
    std::string out = "[";
    AppendJsonString(out, text);
    return out.substr(1);
}

TEST(JsonTextTest, WritesWhatNlohmannWrites) {
    const std::vector<std::string> texts = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        "\b\f\n\r\t \x01\x1f\x7f",
        std::string("nul \0 inside", 12),
        "caf\xC3\xA9 \xE2\x80\x9C\xF0\x9F\x98\x80\xE2\x80\x9D \xEF\xBF\xBD",
        "\xC3",                      // cut short
        "\xC0\xAF \xE0\x80\xAF",     // overlong
        "\xED\xA0\x80",              // surrogate
        "\xF4\x90\x80\x80 \xF5\x80", // above U+10FFFF
        "\x80 lone continuation \xBF",
        "\xE2\x82 cut \xF0\x9F\x98",
        "ok \xFF\xFE then \xC3\xA9",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(Written(text), Expected(text)) << text;
}

TEST(JsonTextTest, EveryByteAndRandomBytesGiveTheSameText) {
    for (int c = 0; c < 256; ++c) {
        const std::string text = "a" + std::string(1, static_cast<char>(c)) + "b";
        EXPECT_EQ(Written(text), Expected(text)) << c;
    }
    std::mt19937 random(18);
    // Bytes drawn mostly from the UTF-8 lead and continuation ranges, where the rules lie.
    const std::string alphabet =
        "a\"\\\n\x01\x7f\x80\x8f\x90\x9f\xa0\xbf\xc0\xc2\xdf\xe0\xed\xef\xf0\xf4\xf5\xff";
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 9, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(Written(text), Expected(text)) << round;
    }
}

} // namespace
} // namespace quillfox::cli
