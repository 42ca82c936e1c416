// present.h - keeping a window's picture up to date, one frame after another.
//
// A window backend shows the 640 x 480 picture scaled into a drawable of any
// size (the window surface), centred, with black bars around it. Most frames
// change a few small areas, so the picture in the drawable is kept from one
// frame to the next: each frame is compared with the one shown before, and only
// the areas that differ are scaled, converted and handed back as the rectangles
// to send to the display. Nothing here knows SDL; a backend supplies the
// drawable's pixels and the colours in the drawable's own pixel format.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace nebulark::platform {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where the picture goes in a drawable of w x h pixels: the largest whole
// factor that fits, centred, the rest black. A drawable smaller than the
// picture gets it shrunk to fit, still with square pixels.
Rect picture_rect(int w, int h);

// The areas of the picture that differ from the frame last taken: the picture
// is cut into tiles of 32 x 16 pixels, a tile counts as changed when any of its
// pixels does, and neighbouring changed tiles are joined into rectangles.
class FrameChanges {
public:
    static constexpr int kTileW = 32;
    static constexpr int kTileH = 16;

    // Takes the frame (640 * 480 colour numbers, row by row, and what each
    // number shows as) and returns the rectangles, in picture coordinates, that
    // cover every pixel showing differently from the last frame taken. The
    // whole picture on the first call, after forget(), or when the colours
    // changed; nothing when no pixel changed.
    const std::vector<Rect>& take(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette);
    // The next take() reports the whole picture.
    void forget() { known_ = false; }

private:
    std::vector<std::uint8_t> shown_;
    std::array<std::uint32_t, 16> palette_{};
    bool known_ = false;
    std::vector<Rect> rects_;
};

// A drawable of 32-bit pixels: `pitch` is the number of pixels from one row to
// the next, `black` the pixel value of black in the drawable's format. The
// pixels stay as they were left from one update to the next.
struct Drawable {
    std::uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    int pitch = 0;
    std::uint32_t black = 0xFF000000u;
    friend bool operator==(const Drawable&, const Drawable&) = default;
};

// The picture, scaled with nearest-pixel sampling, in a drawable.
class WindowPicture {
public:
    // Brings the drawable up to date with the frame (colours as in
    // FrameChanges, `palette` in the drawable's pixel format) and returns the
    // rectangles of the drawable that changed, to be sent to the display.
    // Redraws all of it, bars included, for a new drawable (another size,
    // another place) or when `whole` is set: an exposed window, a lost
    // surface. Returns nothing when the frame shows as the last one did.
    const std::vector<Rect>& update(const Drawable& target, const std::uint8_t* colours,
                                    const std::array<std::uint32_t, 16>& palette, bool whole);

private:
    void lay_out(int w, int h);
    void scale(const Drawable& target, const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette,
               const Rect& part, Rect& out) const;

    Drawable target_{};
    Rect place_{};                      // the picture within the drawable
    int factor_ = 0;                    // its whole scale factor; 0 when shrunk
    std::vector<int> source_column_;    // for each column of the picture: its picture column
    std::vector<int> source_row_;
    std::vector<int> first_column_;     // for each picture column 0..640: the first drawable column at or past it
    std::vector<int> first_row_;
    FrameChanges changes_;
    std::vector<Rect> sent_;
};

}  // namespace nebulark::platform
