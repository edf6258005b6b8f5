#pragma once

#include "common/color.h"

#include <string>

namespace quillfox {

// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
int RoundHalfEven(double value);

// Fills a width x height picture with the soft two-colour shading of the title bars: the
// top-left pixel is `corner`, and the colour eases towards `base` along a quarter cosine to
// the right and downwards, the two falls multiplied. Channels are rounded halves-to-even.
PixelBuffer24 GradientPixels(int width, int height, RgbColor corner, RgbColor base);

// The 72 characters RandomText draws from: each letter in both cases, and after each of the
// first twenty letter pairs a digit, so digits come up twice as often as any one letter.
inline constexpr const char* kRandomTextAlphabet =
    "Aa0Bb1Cc2Dd3Ee4Ff5Gg6Hh7Ii8Jj9Kk0Ll1Mm2Nn3Oo4Pp5Qq6Rr7Ss8Tt9UuVvWwXxYyZz";

// `count` characters drawn uniformly from kRandomTextAlphabet; empty when count <= 0. Not
// meant to be unpredictable.
std::string RandomText(int count);

// The temporary folder with a trailing '/': $TMPDIR when set and not empty, else /tmp.
std::string TempFolder();

// A name in `tempFolder` (which ends in '/'): eight random characters and ".dat", chosen so
// that no file, folder or link of that name exists at the moment of the call. The file is not
// created.
std::string NewTempDataFile(const std::string& tempFolder);

} // namespace quillfox
