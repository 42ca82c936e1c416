// SPDX-License-Identifier: MIT
// icongen.cpp - draws the program's icon with the platform's own raster
// operations, at build time.
//
//   nebulark_icongen PNG_DIR WINDOW_ICON_CPP
//   nebulark_icongen [--maskable] --size N [--size N ...] PNG_DIR
//
// The first writes PNG_DIR/<size>.png for 16, 24, 32, 48, 64, 128 and 256
// pixels (colour 0 clear, the other colours from the 16-colour palette) and
// WINDOW_ICON_CPP, the 64 pixel icon as colour numbers, which the window sets
// as its icon. The second writes the sizes asked for (the web page's icons);
// with --maskable, as PNG_DIR/maskable-<size>.png: the icon shrunk into the
// middle four fifths on opaque black, so that a launcher may cut it to any
// shape.
//
// The icon is a ringed planet on its orbit under three stars: a light-blue
// globe with a cyan band, a yellow ring whose back half the globe hides, and
// white stars. Each size is drawn anew from coordinates scaled to it, so the
// small icons stay sharp instead of being shrunk from the large one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "draw/state.h"
#include "platform.h"
#include "run/png.h"

namespace {

using namespace nebulark;

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 64;

// The icon's shapes in coordinates of the 256-pixel design. The large sizes
// scale one design; at 48 pixels and below a ring of one pixel would melt into
// the globe's lower band, so the small designs have a smaller globe, a wider
// ring, drawn two pixels deep from 24 pixels up, one band above the ring and
// no star arms.
struct Design {
    int centre_y, globe_r, ring_x, ring_y;
    int ring_depth;  // rows of the ring, each one pixel under the last
    std::vector<std::pair<int, int>> bands;  // top and bottom of each cyan band, from the centre
};

Design design_for(int s) {
    if (s <= 16) return {136, 72, 116, 36, 1, {{-40, -16}}};
    if (s <= 48) return {136, 62, 116, 40, 2, {{-46, -20}}};
    return {140, 70, 122, 34, 1, {{-46, -30}, {12, 34}}};
}

// A length of the 256-pixel design at size s, at least one pixel.
int at(int s, int v256) { return std::max(1, (v256 * s + 128) / 256); }

// An offset of the 256-pixel design at size s, either sign.
int offset(int s, int v256) { return (v256 * s + (v256 >= 0 ? 128 : -128)) / 256; }

void star(int s, int ox, int oy, int x256, int y256) {
    const int x = ox + at(s, x256), y = oy + at(s, y256), arm = s >= 128 ? at(s, 6) : (s >= 64 ? 1 : 0);
    putpixel(x, y, WHITE);
    for (int d = 1; d <= arm; ++d) {
        putpixel(x - d, y, WHITE);
        putpixel(x + d, y, WHITE);
        putpixel(x, y - d, WHITE);
        putpixel(x, y + d, WHITE);
    }
}

// The ring from angle `from` to 360 degrees, ring_depth rows deep.
void ring(int cx, int cy, int from, int rx, int ry, int depth) {
    for (int row = 0; row < depth; ++row) ellipse(cx, cy + row, from, 360, rx, ry);
}

// The icon of size s on a black screen, its top-left corner at (ox, oy).
void draw_icon(int s, int ox = 0, int oy = 0) {
    detail::reset_graphics();
    const Design d = design_for(s);
    const int cx = ox + at(s, 128), cy = oy + at(s, d.centre_y), r = at(s, d.globe_r);
    const int ring_x = at(s, d.ring_x), ring_y = at(s, d.ring_y);
    setlinestyle(0, 0, s >= 64 ? 3 : 1);

    // The whole ring first; the globe covers its back half.
    setcolor(YELLOW);
    ring(cx, cy, 0, ring_x, ring_y, d.ring_depth);

    // The globe: a light-blue disc crossed by cyan bands, each drawn as the
    // chords of the disc between its two heights.
    setcolor(LIGHTBLUE);
    setfillstyle(1, LIGHTBLUE);
    sector(cx, cy, 0, 360, r, r);
    setlinestyle(0, 0, 1);
    setcolor(CYAN);
    for (const auto& [top, bottom] : d.bands) {
        for (int dy = offset(s, top); dy <= offset(s, bottom); ++dy) {
            const int half = static_cast<int>(std::sqrt(double(r) * r - double(dy) * dy));
            line(cx - half, cy + dy, cx + half, cy + dy);
        }
    }
    setlinestyle(0, 0, s >= 64 ? 3 : 1);

    // The front half of the ring over the globe.
    setcolor(YELLOW);
    ring(cx, cy, 180, ring_x, ring_y, d.ring_depth);

    star(s, ox, oy, 40, 40);
    star(s, ox, oy, 214, 28);
    star(s, ox, oy, 222, 226);
}

// A maskable icon's design fills the middle four fifths: the circle a launcher
// keeps whatever shape it cuts (the middle 80 %) holds the ring and the stars.
// An icon taller than the screen is drawn in bands of screen rows, the
// design moved up by a band each time.
std::vector<std::uint8_t> icon_pixels(int s, bool maskable = false) {
    const int design = maskable ? s * 4 / 5 : s, inset = maskable ? s / 10 : 0;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(s) * s);
    for (int band = 0; band < s; band += SCREEN_HEIGHT) {
        draw_icon(design, inset, inset - band);
        for (int y = band; y < std::min(s, band + SCREEN_HEIGHT); ++y) {
            for (int x = 0; x < s; ++x) {
                px[static_cast<std::size_t>(y) * s + x] = static_cast<std::uint8_t>(getpixel(x, y - band));
            }
        }
    }
    return px;
}

bool write_rgba_png(const std::string& path, const std::vector<std::uint8_t>& px, int s, bool opaque = false) {
    std::vector<std::uint8_t> rgba(px.size() * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const auto c = detail::kPalette[px[i] & 15];
        rgba[i * 4] = c.r;
        rgba[i * 4 + 1] = c.g;
        rgba[i * 4 + 2] = c.b;
        rgba[i * 4 + 3] = px[i] == 0 && !opaque ? 0 : 255;
    }
    try {
        detail::write_png_rgba(path, rgba.data(), s, s);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icongen: %s\n", e.what());
        return false;
    }
}

bool write_window_icon(const std::string& path, const std::vector<std::uint8_t>& px, int s) {
    std::ofstream out(path);
    out << "// Generated by icongen: the window's icon, " << s << " x " << s << " pixels 0xAARRGGBB.\n"
        << "#include <cstdint>\n\n#include \"run/launch.h\"\n\nnamespace {\n\n"
        << "constexpr std::uint32_t kIcon[" << px.size() << "] = {";
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Colour 0 is clear; the others show as they do on the screen.
        const auto c = detail::kPalette[px[i] & 15];
        const std::uint32_t argb = px[i] == 0 ? 0 : 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(argb));
        out << (i % 8 == 0 ? "\n    " : " ") << hex << ',';
    }
    out << "\n};\n\n"
        << "// Handed to the window before main() runs; the executable links this file itself.\n"
        << "const bool kRegistered = (nebulark::platform::set_window_icon(kIcon, " << s << "), true);\n\n"
        << "}  // namespace\n";
    out.close();
    if (!out) std::fprintf(stderr, "icongen: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: nebulark_icongen PNG_DIR WINDOW_ICON_CPP\n"
        "       nebulark_icongen [--maskable] --size N [--size N ...] PNG_DIR\n";
    std::vector<int> sizes;
    bool maskable = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--maskable") {
            maskable = true;
        } else if (arg == "--size" && i + 1 < argc) {
            const int s = std::atoi(argv[++i]);
            if (s < 16 || s > SCREEN_WIDTH) {
                std::fprintf(stderr, "icongen: --size needs 16 to 640 pixels, not %s\n", argv[i]);
                return 2;
            }
            sizes.push_back(s);
        } else {
            paths.push_back(arg);
        }
    }
    const bool desktop = sizes.empty() && !maskable && paths.size() == 2;
    if (!desktop && (sizes.empty() || paths.size() != 1)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (desktop) sizes.assign(std::begin(kSizes), std::end(kSizes));

    const std::string dir = paths[0];
    detail::set_draw_rate(0);
    bool ok = true;
    for (int s : sizes) {
        const auto px = icon_pixels(s, maskable);
        const std::string name = (maskable ? "maskable-" : "") + std::to_string(s) + ".png";
        ok = write_rgba_png(dir + "/" + name, px, s, maskable) && ok;
        if (desktop && s == kWindowIconSize) ok = write_window_icon(paths[1], px, s) && ok;
    }
    return ok ? 0 : 1;
}
