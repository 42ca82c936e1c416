// SPDX-License-Identifier: MIT
// palette.cpp - the palette as 32-bit pixels.
#include "core/palette.h"

#include <cstddef>

namespace nebulark::detail {

std::array<std::uint32_t, 16> palette_argb(int background) {
    std::array<std::uint32_t, 16> lut{};
    for (std::size_t i = 0; i < lut.size(); ++i) {
        const Rgb c = kPalette[i == 0 ? static_cast<std::size_t>(background & 15) : i];
        lut[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    return lut;
}

}  // namespace nebulark::detail
