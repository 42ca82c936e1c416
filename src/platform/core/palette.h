// SPDX-License-Identifier: MIT
// palette.h - the 16 colours every layer shows: the drawing, the pictures
// written and the backends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nebulark::detail {

// The displayed colour of each colour number: the classic 16-colour palette,
// in which number 0 stands for the background colour.
struct Rgb { std::uint8_t r, g, b; };
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// What each colour number shows as with `background` in place of colour 0,
// as 32-bit pixels 0xFFRRGGBB.
inline std::array<std::uint32_t, 16> palette_argb(int background) {
    std::array<std::uint32_t, 16> lut{};
    for (std::size_t i = 0; i < lut.size(); ++i) {
        const Rgb c = kPalette[i == 0 ? static_cast<std::size_t>(background & 15) : i];
        lut[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    return lut;
}

}  // namespace nebulark::detail
