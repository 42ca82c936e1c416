// SPDX-License-Identifier: MIT
// pictures.cpp - PNG files of the screen and of other pictures, through
// libpng's simplified writer, into a PictureFolder (png.cpp).
#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/quoted.h"
#include "draw/state.h"
#include "core/os.h"
#include "run/png.h"

namespace nebulark::detail {

namespace {

std::string shown(const std::string& path) { return platform::quoted(path, 256); }

// `pixels` in libpng's `format`, with `colormap` for the indexed formats, onto
// an open stream. False with the reason in `why` when libpng gives up.
bool encode(std::FILE* out, std::string& why, int width, int height, png_uint_32 format, const void* pixels,
            const void* colormap = nullptr, png_uint_32 colormap_entries = 0) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = colormap_entries;
    errno = 0;
    if (png_image_write_to_stdio(&image, out, 0, pixels, 0, colormap)) return true;
    // The stream's own error (a full disk, the file size limit) says what
    // failed; the library's words ("Write Error") do not.
    const int err = std::ferror(out) ? errno : 0;
    why = err ? std::strerror(err) : std::string("the picture could not be encoded (") + image.message + ")";
    png_image_free(&image);
    return false;
}

}  // namespace

std::string PictureFolder::write_screen_as(const std::function<std::string(int)>& name_for, int count, Taken taken) {
    // Sixteen entries, number 0 showing as the background colour.
    std::uint8_t colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = displayed(i);
        colormap[i * 3] = c.r;
        colormap[i * 3 + 1] = c.g;
        colormap[i * 3 + 2] = c.b;
    }
    std::vector<std::uint8_t> indices(framebuffer().px.begin(), framebuffer().px.end());
    for (auto& v : indices) v &= 15;
    return write(name_for, count, taken, [&](void* out, std::string& why) {
        return encode(static_cast<std::FILE*>(out), why, SCREEN_WIDTH, SCREEN_HEIGHT, PNG_FORMAT_RGB_COLORMAP,
                      indices.data(), colormap, 16);
    });
}

bool PictureFolder::write_screen(const std::string& name, Taken taken) {
    return !write_screen_as([&](int) { return name; }, 1, taken).empty();
}

std::string PictureFolder::write_screen_new(const std::function<std::string(int)>& name_for, int count) {
    return write_screen_as(name_for, count, Taken::keep);
}

bool PictureFolder::write_rgba(const std::string& name, Taken taken, const std::uint8_t* rgba, int width,
                               int height) {
    if (width <= 0 || height <= 0) throw std::runtime_error("cannot write " + shown(file_path(name)) + ": empty picture");
    const auto named = [&](int) { return name; };
    return !write(named, 1, taken, [&](void* out, std::string& why) {
        return encode(static_cast<std::FILE*>(out), why, width, height, PNG_FORMAT_RGBA, rgba);
    }).empty();
}

void write_png_rgba(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    const std::filesystem::path p = platform::os::fs_path(path);
    const std::string folder = p.has_parent_path() ? platform::os::utf8_path(p.parent_path()) : ".";
    PictureFolder(folder, false, "folder")
        .write_rgba(platform::os::utf8_path(p.filename()), PictureFolder::Taken::replace_own, rgba, width, height);
}

}  // namespace nebulark::detail
