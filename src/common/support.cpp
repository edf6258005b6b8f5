/*
 * Provides rounding, a gradient picture, random text and temporary file names. The gradient mixes
 * each colour channel through RoundHalfEven, and the file names are built on RandomText.
 */
#include "common/support.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace quillfox {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Factor 1 gives the corner colour and 0 the base: base 100, corner 200 and factor 0.5 give 150.
// The clamp keeps the cast to eight bits from wrapping.
std::uint8_t Blend(std::uint8_t base, std::uint8_t corner, double factor) {
    const int value = RoundHalfEven(base + (static_cast<double>(corner) - base) * factor);
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

std::mt19937& Generator() {
    // Each thread seeds a generator of its own on first use, so drawing needs no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace

int RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    // Working from the floor makes negative halves come out right too: -2.5 has floor -3, which is
    // odd, so the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1.0;
    return static_cast<int>(rounded);
}

PixelBuffer24 GradientPixels(int width, int height, RgbColor corner, RgbColor base) {
    PixelBuffer24 picture(width, height);
    std::vector<double> columnFactors(static_cast<std::size_t>(picture.width));
    // The column factors are computed once instead of for every pixel. For width 4 they run from 1
    // down to about 0.38, so the base colour is approached but not reached.
    for (int x = 0; x < picture.width; ++x)
        columnFactors[static_cast<std::size_t>(x)] = std::cos(x * kHalfPi / picture.width);
    for (int y = 0; y < picture.height; ++y) {
        const double rowFactor = std::cos(y * kHalfPi / picture.height);
        for (int x = 0; x < picture.width; ++x) {
            const double f = columnFactors[static_cast<std::size_t>(x)] * rowFactor;
            picture.SetPixel(x, y,
                             {Blend(base.red, corner.red, f), Blend(base.green, corner.green, f),
                              Blend(base.blue, corner.blue, f)});
        }
    }
    return picture;
}

std::string RandomText(int count) {
    std::string text;
    // A negative count would become a huge size in the cast for reserve.
    if (count <= 0)
        return text;
    const std::size_t alphabetSize = std::strlen(kRandomTextAlphabet);
    // Both bounds are inclusive, so the minus one keeps the terminating zero out of the draw.
    std::uniform_int_distribution<std::size_t> position(0, alphabetSize - 1);
    text.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        text.push_back(kRandomTextAlphabet[position(Generator())]);
    return text;
}

std::string TempFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::string NewTempDataFile(const std::string& tempFolder) {
    for (;;) {
        std::string name = tempFolder + RandomText(8) + ".dat";
        std::error_code error;
        // symlink_status, so that a dangling link also counts as taken.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error)))
            return name;
    }
}

} // namespace quillfox
