// png.cpp - PNG files of the screen and of other pictures, through libpng's
// simplified writer.
#include "run/png.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "draw/state.h"

namespace nebulark::detail {

namespace {

// `pixels` in libpng's `format`, with `colormap` for the indexed formats.
void write_image(const std::string& path, int width, int height, png_uint_32 format, const void* pixels,
                 const void* colormap = nullptr, png_uint_32 colormap_entries = 0) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = colormap_entries;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, colormap);
    if (!ok) {
        const std::string why = image.message[0] ? image.message : "unknown error";
        png_image_free(&image);
        throw std::runtime_error("cannot write " + path + ": " + why);
    }
}

}  // namespace

void write_png(const std::string& path) {
    // Sixteen entries, number 0 showing as the background colour.
    std::uint8_t colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = displayed(i);
        colormap[i * 3] = c.r;
        colormap[i * 3 + 1] = c.g;
        colormap[i * 3 + 2] = c.b;
    }
    std::vector<std::uint8_t> indices(fb().px.begin(), fb().px.end());
    for (auto& v : indices) v &= 15;
    write_image(path, W, H, PNG_FORMAT_RGB_COLORMAP, indices.data(), colormap, 16);
}

void write_png_rgba(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) throw std::runtime_error("cannot write " + path + ": empty picture");
    write_image(path, width, height, PNG_FORMAT_RGBA, rgba);
}

}  // namespace nebulark::detail
