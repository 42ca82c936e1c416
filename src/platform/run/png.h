// png.h - writing pictures as PNG files (native/png.cpp; the browser build writes none).
#pragma once

#include <cstdint>
#include <string>

namespace nebulark::detail {

// The screen as it is displayed now (640 x 480, the background colour in
// place of colour 0), as an indexed PNG. Throws std::runtime_error naming the
// file when it cannot be written.
void write_png(const std::string& path);

// Any picture of bytes R, G, B, A, pixel by pixel and row by row, as an RGBA
// PNG. Throws std::runtime_error naming the file when it cannot be written.
void write_png_rgba(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace nebulark::detail
