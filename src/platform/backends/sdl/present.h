// SPDX-License-Identifier: MIT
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

#include "backends/common/fit.h"
#include "run/backend.h"

namespace nebulark::platform {

// The picture pixel under the point (x, y) of a drawable whose picture lies
// at `place` (a tap, a click); false when the point lies outside the picture.
bool picture_point(const Rect& place, double x, double y, int& picture_x, int& picture_y);

// The scale along one side of the picture: which picture pixels each drawable
// pixel takes, and how much of each. Each drawable pixel is the average of the
// picture it covers, so growing, a pixel edge is blended over one drawable
// pixel at most and the rest of each pixel stays its own colour (the sharpest
// form of "sharp bilinear": nearest enlargement by a whole factor, then linear
// filtering, with the factor taken as high as it goes), every pixel keeping an
// even width; shrinking, thin strokes fade instead of vanishing. At a whole
// factor every drawable pixel takes one picture pixel, exactly as
// nearest-pixel sampling does.
class AxisScale {
public:
    static constexpr int kOne = 256;  // the weights of one drawable pixel add up to this

    struct Tap {
        int source;  // picture pixel
        int weight;  // 1 .. kOne
    };

    AxisScale() = default;
    AxisScale(int picture_size, int drawable_size);

    int size() const { return static_cast<int>(first_.size()) - 1; }
    // The taps of drawable pixel d, in rising order of source.
    const Tap* begin(int d) const { return taps_.data() + first_[static_cast<std::size_t>(d)]; }
    const Tap* end(int d) const { return taps_.data() + first_[static_cast<std::size_t>(d) + 1]; }
    // True when every drawable pixel takes exactly one picture pixel.
    bool nearest() const { return nearest_; }
    // The drawable pixels da..db-1 that take any of the picture pixels a..b-1.
    int first_touching(int a) const { return touch_from_[static_cast<std::size_t>(a)]; }
    int end_touching(int b) const { return touch_end_[static_cast<std::size_t>(b)]; }

private:
    std::vector<int> first_;  // for each drawable pixel, its first tap; one more at the end
    std::vector<Tap> taps_;
    std::vector<int> touch_from_;  // for each picture position: the first drawable
                                   // pixel whose last tap is at or past it
    std::vector<int> touch_end_;   // the first drawable pixel whose first tap is at or past it
    bool nearest_ = true;
};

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

// The picture, scaled as AxisScale says along each side, in a drawable. The
// pixels are blended byte by byte, so the palette may be in any format of
// four 8-bit channels.
class WindowPicture {
public:
    explicit WindowPicture(ScaleMode mode = ScaleMode::fit) : mode_(mode) {}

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

    ScaleMode mode_;
    Drawable target_{};
    Rect place_{};  // the picture within the drawable
    AxisScale columns_, rows_;
    FrameChanges changes_;
    std::vector<Rect> sent_;
};

}  // namespace nebulark::platform
