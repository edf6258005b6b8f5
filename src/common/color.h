#pragma once

#include <cstdint>
#include <vector>

namespace quillfox {

// A plain RGB colour. The windows' colours come as 0x00BBGGRR values (red in the lowest
// byte); FromColorRef reads that form.
struct RgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr RgbColor FromColorRef(std::uint32_t value) {
        return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
                static_cast<std::uint8_t>((value >> 16) & 0xFF)};
    }
    constexpr std::uint32_t ToColorRef() const {
        return red | (green << 8) | (static_cast<std::uint32_t>(blue) << 16);
    }
    friend constexpr bool operator==(const RgbColor&, const RgbColor&) = default;
};

// A 24-bit picture: rows from the top, three bytes a pixel in the order red, green, blue, no
// padding between rows (the layout of QImage::Format_RGB888 with a stride of width * 3).
struct PixelBuffer24 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    PixelBuffer24() = default;
    PixelBuffer24(int w, int h)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0),
          bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {}

    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               3;
    }
    RgbColor Pixel(int x, int y) const {
        const std::size_t o = Offset(x, y);
        return {bytes[o], bytes[o + 1], bytes[o + 2]};
    }
    void SetPixel(int x, int y, RgbColor c) {
        const std::size_t o = Offset(x, y);
        bytes[o] = c.red;
        bytes[o + 1] = c.green;
        bytes[o + 2] = c.blue;
    }
};

} // namespace quillfox
