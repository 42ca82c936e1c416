// png.cpp - PNG files of the screen, through libpng's simplified writer.
#include "pngfile.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "internal.h"

namespace nebulark::detail {

namespace {

// Writes a picture straight to a path through libpng. write_png takes the current screen as colour
// indices with a 16-entry map, and write_png_argb takes packed 32-bit pixels and drops their
// alpha. Both fill in a png_image and hand it to write_image, which throws runtime_error with
// libpng's message on failure.
void write_image(const std::string& path, png_image& image, const void* pixels,
                 const void* colormap) {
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
    // A copy, so that masking the indices to 0..15 below leaves the framebuffer as it was.
    std::vector<std::uint8_t> indices(fb().px.begin(), fb().px.end());
    for (auto& v : indices) v &= 15;

    png_image image;
    // Fields not set below must be zero for libpng's simplified interface.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = W;
    image.height = H;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    write_image(path, image, indices.data(), colormap);
}

void write_png_argb(const std::string& path, const std::uint32_t* argb, int width, int height) {
    if (width <= 0 || height <= 0) throw std::runtime_error("cannot write " + path + ": empty picture");
    // Each factor is widened before multiplying, so the product is not computed in int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        // The casts keep the low 8 bits: 0xFF336699 gives 0x33, 0x66, 0x99.
        rgb[i * 3] = static_cast<std::uint8_t>(argb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(argb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(argb[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Plain RGB has no colour map, hence the null.
    write_image(path, image, rgb.data(), nullptr);
}

}  // namespace nebulark::detail
