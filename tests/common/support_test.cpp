/*
 * Checks small shared helpers: gradient pixels, rounding of halves, random text, and temporary
 * folder and file names. The gradient's corners are compared with exact colours and its inner
 * pixels with a formula computed here; random text is judged by length, alphabet and rough shares.
 * The folder test changes TMPDIR for the whole process and puts it back, while the file test works
 * in a directory of its own.
 */
#include "common/support.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string>

namespace quillfox {
namespace {

const RgbColor kTitleCorner = RgbColor::FromColorRef(12168100); // 164, 171, 185
const RgbColor kTitleBase{0x63, 0x6D, 0x82};

TEST(GradientPixels, CornerIsCornerColorAndFarEndIsBaseColor) {
    ASSERT_EQ(kTitleCorner, (RgbColor{164, 171, 185}));
    const PixelBuffer24 picture = GradientPixels(150, 18, kTitleCorner, kTitleBase);
    ASSERT_EQ(picture.width, 150);
    ASSERT_EQ(picture.height, 18);
    EXPECT_EQ(picture.Pixel(0, 0), kTitleCorner);
    // The factor is not quite 0 here: cos(149π/300) · cos(17π/36) is about 0.0009. Times the
    // largest channel difference, 164 - 99 = 65, that is 0.06, which rounds away.
    EXPECT_EQ(picture.Pixel(149, 17), kTitleBase);
}

TEST(GradientPixels, EqualColoursGiveOneColour) {
    const RgbColor grey{0xDD, 0xDD, 0xE6};
    const PixelBuffer24 picture = GradientPixels(75, 32, grey, grey);
    // With equal colours the difference c - b is 0, so the factor has no effect at any pixel.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(picture.Pixel(x, y), grey) << x << "," << y;
}

// The formula written out once more, with the C library's own half-to-even rounding.
TEST(GradientPixels, InnerPixelsFollowTheQuarterCosineFormula) {
    const RgbColor white{255, 255, 255};
    const RgbColor base{0xDD, 0xDD, 0xE6};
    const int width = 75;
    const int height = 32;
    const PixelBuffer24 picture = GradientPixels(width, height, white, base);
    // b is a channel of the base colour, c the same channel of the corner colour, and f falls from
    // 1 at the corner towards 0. Red at (37, 16): f is about 0.7145 · 0.7071 = 0.505, so 221 + 34
    // · 0.505 = 238.18 gives 238.
    const auto expected = [&](int x, int y, int b, int c) {
        const double f =
            std::cos(x * std::numbers::pi / (2.0 * width)) * std::cos(y * std::numbers::pi / (2.0 * height));
        return static_cast<int>(std::nearbyint(b + (c - b) * f));
    };
    for (auto [x, y] : {std::pair{1, 1}, {10, 3}, {37, 16}, {50, 20}, {74, 0}, {0, 31}, {74, 31}}) {
        const RgbColor p = picture.Pixel(x, y);
        EXPECT_EQ(p.red, expected(x, y, base.red, white.red)) << x << "," << y;
        EXPECT_EQ(p.green, expected(x, y, base.green, white.green)) << x << "," << y;
        EXPECT_EQ(p.blue, expected(x, y, base.blue, white.blue)) << x << "," << y;
    }
    // The last column does not reach the base colour: its factor is sin(pi / (2 * width)).
    EXPECT_NE(picture.Pixel(width - 1, 0), base);
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {{0.5, 0},    {1.5, 2},  {2.5, 2},   {3.5, 4},   {2.4999, 2},
                                            {2.5001, 3}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {7.0, 7}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(GradientPixels, EmptySizesGiveAnEmptyPicture) {
    // Zero and negative sides both count as empty; neither is an error.
    EXPECT_TRUE(GradientPixels(0, 18, kTitleCorner, kTitleBase).bytes.empty());
    EXPECT_TRUE(GradientPixels(150, -1, kTitleCorner, kTitleBase).bytes.empty());
}

TEST(RandomText, GivesCountCharactersOfTheAlphabet) {
    EXPECT_EQ(RandomText(0), "");
    EXPECT_EQ(RandomText(-5), "");
    const std::string alphabet = kRandomTextAlphabet;
    // Of the 72 characters 62 differ; the ten digits standing a second time make up the rest.
    ASSERT_EQ(alphabet.size(), 72u);
    EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 62u);
    const std::string text = RandomText(20000);
    ASSERT_EQ(text.size(), 20000u);
    std::map<char, int> counts;
    for (char c : text) {
        ASSERT_NE(alphabet.find(c), std::string::npos) << c;
        ++counts[c];
    }
    EXPECT_EQ(counts.size(), 62u);
    // Digits stand twice in the alphabet, so they come up about twice as often as a letter.
    const double digitShare = (counts['0'] + counts['5']) / 2.0;
    const double letterShare = (counts['A'] + counts['z']) / 2.0;
    // An even draw gives a letter about 20000 / 72 = 278 times and a digit about 556 times. The
    // limit of 1.4 instead of 2 leaves room for chance.
    EXPECT_GT(digitShare, 1.4 * letterShare);
}

TEST(TempFolder, EndsWithADelimiterAndFollowsTmpdir) {
    const char* saved = std::getenv("TMPDIR");
    // Copied before the first setenv, which may make the pointer from getenv stale.
    const std::string savedValue = saved ? saved : "";
    ::setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(TempFolder(), "/var/tmp/");
    ::setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(TempFolder(), "/var/tmp/");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(TempFolder(), "/tmp/");
    // The checks above are EXPECTs, which go on after a failure, so this line is reached in either
    // case. A TMPDIR that was not set at the start simply stays unset.
    if (saved)
        ::setenv("TMPDIR", savedValue.c_str(), 1);
}

TEST(NewTempDataFile, NamesAFileThatDoesNotExist) {
    test::TempDir dir;
    const std::string folder = dir.str() + "/";
    const std::string name = NewTempDataFile(folder);
    // Eight random characters and the four of ".dat" follow the folder.
    ASSERT_EQ(name.size(), folder.size() + 8 + 4);
    EXPECT_EQ(name.substr(0, folder.size()), folder);
    EXPECT_EQ(name.substr(name.size() - 4), ".dat");
    for (char c : name.substr(folder.size(), 8))
        EXPECT_NE(std::string(kRandomTextAlphabet).find(c), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(name));

    // Names handed out earlier and created since are never handed out again.
    std::set<std::string> taken;
    for (int i = 0; i < 200; ++i) {
        const std::string next = NewTempDataFile(folder);
        ASSERT_FALSE(std::filesystem::exists(next));
        ASSERT_TRUE(taken.insert(next).second);
        // The call only names a file, so the test creates it here; later calls then meet names
        // already in use.
        std::ofstream(next) << "x";
    }
}

} // namespace
} // namespace quillfox
