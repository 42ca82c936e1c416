// SPDX-License-Identifier: MIT
// Arbitrary bytes as a sequence of drawing calls with arbitrary arguments.
// Each input starts from a fresh platform with instant drawing; nothing here
// waits for a key, so an input always runs to its end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "draw/state.h"
#include "platform.h"

namespace nk = nebulark;

namespace {

// Turns a fuzzer input into a program of drawing calls. Bytes hands the input out front to back;
// the entry point resets the library, then loops, taking one byte to pick a call and further bytes
// for its arguments. No result is checked, so a failure shows only as a crash, a hang or a
// sanitizer report. The read order is the input format: changing it, or the case numbers, gives
// saved inputs another meaning.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    bool empty() const { return n_ == 0; }
    std::uint8_t byte() {
        // Past the end every read gives 0, so a call picked by the last byte still gets all its
        // arguments.
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    // Mostly values near the screen, sometimes any int at all.
    int arg() {
        const std::uint8_t kind = byte();
        // Three quarters of the kind bytes take this path: two bytes, low first, as a signed
        // 16-bit value. 10 2C 01 gives 0x012C = 300, and 10 FF FF gives -1.
        if (kind < 0xC0) {
            const auto lo = byte(), hi = byte();
            return static_cast<std::int16_t>(lo | (hi << 8));
        }
        std::uint32_t v = 0;
        // High byte first, and the kind byte is not part of the value: FF 80 00 00 00 gives the
        // smallest int.
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return static_cast<int>(v);
    }
    std::string text() {
        const std::size_t len = byte() % 48;
        std::string s;
        // Stops when the input runs out, so the zeros byte() would then return don't pad the
        // string. The length is at most 47.
        for (std::size_t i = 0; i < len && n_ > 0; ++i) {
            const char c = static_cast<char>(byte());
            // A NUL would cut the string short for the calls that take c_str().
            s += c == '\0' ? ' ' : c;
        }
        return s;
    }

private:
    const std::uint8_t* p_;
    std::size_t n_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The drawing state sits behind free functions and outlives this call; without the reset an
    // input's result could depend on those run before it.
    nk::detail::reset_all();
    nk::detail::set_draw_rate(0);
    Bytes in(data, size);
    int driver = 0, mode = 0;
    nk::initgraph(&driver, &mode, "");
    // Each step uses at least one byte, so the loop ends anyway; the cap bounds the cost of a long
    // input.
    for (int steps = 0; !in.empty() && steps < 256; ++steps) {
        switch (in.byte() % 32) {
            case 0: nk::graphdefaults(); break;
            case 1: {
                // C++ leaves the evaluation order of function arguments open, so reads go into
                // locals first and at most one stays inside the call. Otherwise the same input
                // could mean different calls under different compilers.
                const int l = in.arg(), t = in.arg(), r = in.arg(), b = in.arg();
                nk::setviewport(l, t, r, b, in.byte() & 1);
                break;
            }
            case 2: nk::clearviewport(); break;
            case 3: nk::setcolor(in.arg()); break;
            case 4: nk::setbkcolor(in.arg()); break;
            case 5: {
                const int style = in.arg();
                const auto pattern = static_cast<unsigned>(in.arg());
                nk::setlinestyle(style, pattern, in.arg());
                break;
            }
            case 6: {
                const int pattern = in.arg();
                nk::setfillstyle(pattern, in.arg());
                break;
            }
            case 7: {
                const int x = in.arg(), y = in.arg();
                nk::putpixel(x, y, in.arg());
                break;
            }
            case 8: {
                const int x = in.arg();
                (void)nk::getpixel(x, in.arg());
                break;
            }
            case 9: {
                const int a = in.arg(), b = in.arg(), c = in.arg(), d = in.arg();
                nk::line(a, b, c, d);
                break;
            }
            case 10: {
                const int a = in.arg(), b = in.arg(), c = in.arg(), d = in.arg();
                nk::rectangle(a, b, c, d);
                break;
            }
            case 11: {
                int points[32];
                // At most 16 points, whose 32 coordinates just fill the array.
                const int n = in.byte() % 17;
                for (int i = 0; i < 2 * n; ++i) points[i] = in.arg();
                nk::drawpoly(n, points);
                break;
            }
            case 12: {
                const int x = in.arg(), y = in.arg();
                nk::circle(x, y, in.arg());
                break;
            }
            case 13: {
                const int x = in.arg(), y = in.arg(), s = in.arg(), e = in.arg();
                nk::arc(x, y, s, e, in.arg());
                break;
            }
            case 14: {
                const int x = in.arg(), y = in.arg(), s = in.arg(), e = in.arg(), xr = in.arg();
                nk::ellipse(x, y, s, e, xr, in.arg());
                break;
            }
            case 15: {
                const int x = in.arg(), y = in.arg(), s = in.arg(), e = in.arg(), xr = in.arg();
                nk::sector(x, y, s, e, xr, in.arg());
                break;
            }
            case 16: {
                const int x = in.arg(), y = in.arg();
                nk::floodfill(x, y, in.arg());
                break;
            }
            case 17: {
                const int font = in.arg(), dir = in.arg();
                nk::settextstyle(font, dir, in.arg());
                break;
            }
            case 18: {
                const int x = in.arg(), y = in.arg();
                // The temporary string lives until the call returns, so its pointer stays valid
                // throughout.
                nk::outtextxy(x, y, in.text().c_str());
                break;
            }
            case 19: {
                const std::string s = in.text();
                (void)nk::textwidth(s.c_str());
                (void)nk::textheight(s.c_str());
                break;
            }
            case 20: (void)nk::installuserfont(in.text().c_str()); break;
            case 21: nk::cout << in.text(); break;
            case 22: nk::cout << in.arg(); break;
            case 23: {
                const int col = in.arg();
                nk::gotoxy(col, in.arg());
                break;
            }
            case 24: nk::delay(in.arg()); break;
            case 25: (void)nk::kbhit(); break;
            case 26: (void)nk::random(in.arg()); break;
            case 27: nk::cout << std::flush; break;
            case 28: nk::cout << '\n' << '\t'; break;
            // Takes the values 29 to 31.
            default: {
                // Two calls the screens make back to back: an outline and a fill of it.
                const int x = in.arg(), y = in.arg(), r = in.arg() % 700;
                nk::circle(x, y, r);
                nk::floodfill(x, y, nk::getcolor());
                break;
            }
        }
    }
    return 0;
}
