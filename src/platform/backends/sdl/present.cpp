// SPDX-License-Identifier: MIT
// present.cpp - the changed areas of a frame, and the picture scaled into a
// window's drawable one changed area at a time.
#include "backends/sdl/present.h"

#include <algorithm>
#include <cstring>

#include "screen.h"

namespace nebulark::platform {

namespace {

constexpr int kTileColumns = SCREEN_WIDTH / FrameChanges::kTileW;
constexpr int kTileRows = SCREEN_HEIGHT / FrameChanges::kTileH;
static_assert(kTileColumns * FrameChanges::kTileW == SCREEN_WIDTH && kTileRows * FrameChanges::kTileH == SCREEN_HEIGHT);

// Beyond this many rectangles a frame is sent as the one rectangle around all
// of its changes: each rectangle is a request to the display of its own.
constexpr std::size_t kMaxRects = 64;

}  // namespace

bool picture_point(const Rect& place, double x, double y, int& picture_x, int& picture_y) {
    if (place.w <= 0 || place.h <= 0 || x < place.x || y < place.y || x >= place.x + place.w ||
        y >= place.y + place.h) {
        return false;
    }
    picture_x = std::min(SCREEN_WIDTH - 1, static_cast<int>((x - place.x) * SCREEN_WIDTH / place.w));
    picture_y = std::min(SCREEN_HEIGHT - 1, static_cast<int>((y - place.y) * SCREEN_HEIGHT / place.h));
    return true;
}

// ---- The scale along one side ---------------------------------------------------
AxisScale::AxisScale(int n, int m) {
    m = std::max(1, m);
    first_.reserve(static_cast<std::size_t>(m) + 1);
    taps_.reserve(static_cast<std::size_t>(m) * 2);
    const auto add = [&](int source, int weight) {
        if (weight > 0) taps_.push_back({source, weight});
    };
    // Drawable pixel d covers the picture from d n / m to (d + 1) n / m, and
    // each picture pixel counts by how much of it lies inside, in units of
    // 1/m of a picture pixel. Growing, a drawable pixel lies within one
    // picture pixel or across one edge between two; shrinking, it averages
    // the pixels it covers. The weights are rounded on the running sum, so
    // that they add up to kOne exactly.
    for (int d = 0; d < m; ++d) {
        first_.push_back(static_cast<int>(taps_.size()));
        const std::int64_t from = static_cast<std::int64_t>(d) * n, to = from + n;
        int given = 0;
        for (std::int64_t s = from / m; s * m < to; ++s) {
            const std::int64_t covered_to = std::min(to, (s + 1) * m) - from;
            const int upto = static_cast<int>((covered_to * kOne + n / 2) / n);
            add(static_cast<int>(s), upto - given);
            given = upto;
        }
    }
    first_.push_back(static_cast<int>(taps_.size()));
    for (int d = 0; d < m && nearest_; ++d) nearest_ = end(d) - begin(d) == 1;

    touch_from_.assign(static_cast<std::size_t>(n) + 1, m);
    touch_end_.assign(static_cast<std::size_t>(n) + 1, m);
    int d = 0;
    for (int p = 0; p <= n; ++p) {
        while (d < m && (end(d) - 1)->source < p) ++d;
        touch_from_[static_cast<std::size_t>(p)] = d;
    }
    d = 0;
    for (int p = 0; p <= n; ++p) {
        while (d < m && begin(d)->source < p) ++d;
        touch_end_[static_cast<std::size_t>(p)] = d;
    }
}

// ---- Changed areas ----------------------------------------------------------------
const std::vector<Rect>& FrameChanges::take(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette) {
    rects_.clear();
    if (!known_ || palette != palette_) {
        shown_.assign(colours, colours + SCREEN_WIDTH * SCREEN_HEIGHT);
        palette_ = palette;
        known_ = true;
        rects_.push_back({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
        return rects_;
    }

    // Rows that did not change are passed over with one comparison each.
    std::array<std::array<bool, kTileColumns>, kTileRows> changed{};
    bool any = false;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::uint8_t* row = colours + y * SCREEN_WIDTH;
        std::uint8_t* old = shown_.data() + y * SCREEN_WIDTH;
        if (std::memcmp(row, old, SCREEN_WIDTH) == 0) continue;
        auto& tiles = changed[static_cast<std::size_t>(y / kTileH)];
        for (int t = 0; t < kTileColumns; ++t) {
            if (std::memcmp(row + t * kTileW, old + t * kTileW, kTileW) != 0) tiles[static_cast<std::size_t>(t)] = true;
        }
        std::memcpy(old, row, SCREEN_WIDTH);
        any = true;
    }
    if (!any) return rects_;

    // Runs of changed tiles along each row of tiles, a gap of one tile taken
    // in (one more tile costs less than one more rectangle); a run lying
    // exactly under one of the row above lengthens that rectangle.
    std::vector<std::size_t> above, here;
    for (int ty = 0; ty < kTileRows; ++ty) {
        const auto& tiles = changed[static_cast<std::size_t>(ty)];
        here.clear();
        int t = 0;
        while (t < kTileColumns) {
            if (!tiles[static_cast<std::size_t>(t)]) {
                ++t;
                continue;
            }
            int end = t + 1;
            for (;;) {
                while (end < kTileColumns && tiles[static_cast<std::size_t>(end)]) ++end;
                if (end + 1 < kTileColumns && tiles[static_cast<std::size_t>(end + 1)]) {
                    end += 2;
                    continue;
                }
                break;
            }
            const Rect run{t * kTileW, ty * kTileH, (end - t) * kTileW, kTileH};
            const auto same = std::find_if(above.begin(), above.end(),
                                           [&](std::size_t i) { return rects_[i].x == run.x && rects_[i].w == run.w; });
            if (same != above.end()) {
                rects_[*same].h += kTileH;
                here.push_back(*same);
            } else {
                here.push_back(rects_.size());
                rects_.push_back(run);
            }
            t = end;
        }
        std::swap(above, here);
    }

    if (rects_.size() > kMaxRects) {
        Rect all = rects_.front();
        for (const Rect& r : rects_) {
            const int right = std::max(all.x + all.w, r.x + r.w), bottom = std::max(all.y + all.h, r.y + r.h);
            all.x = std::min(all.x, r.x);
            all.y = std::min(all.y, r.y);
            all.w = right - all.x;
            all.h = bottom - all.y;
        }
        rects_.assign(1, all);
    }
    return rects_;
}

// ---- The picture in a drawable ------------------------------------------------------
namespace {

// A pixel's four bytes summed with a weight, lane by lane, and a pixel made
// of four such sums (each lane the byte times kOne * kOne, rounded).
void add_lanes(std::uint32_t* lanes, std::uint32_t pixel, std::uint32_t weight) {
    lanes[0] += (pixel & 0xFFu) * weight;
    lanes[1] += (pixel >> 8 & 0xFFu) * weight;
    lanes[2] += (pixel >> 16 & 0xFFu) * weight;
    lanes[3] += (pixel >> 24) * weight;
}

std::uint32_t from_lanes(const std::uint32_t* lanes) {
    constexpr std::uint32_t kHalf = AxisScale::kOne * AxisScale::kOne / 2;
    constexpr int kShift = 16;
    static_assert(AxisScale::kOne * AxisScale::kOne == 1 << kShift);
    return ((lanes[0] + kHalf) >> kShift) | ((lanes[1] + kHalf) >> kShift) << 8 |
           ((lanes[2] + kHalf) >> kShift) << 16 | ((lanes[3] + kHalf) >> kShift) << 24;
}

}  // namespace

void WindowPicture::lay_out(int w, int h) {
    place_ = picture_rect(w, h, mode_);
    columns_ = AxisScale(SCREEN_WIDTH, place_.w);
    rows_ = AxisScale(SCREEN_HEIGHT, place_.h);
}

// Scales the picture's `part` into the drawable; `out` becomes the drawable
// rectangle it changed: every drawable pixel that takes any of the part's
// pixels. A drawable row whose single source row looks like that of the row
// above it is a copy of that row. Most drawable pixels lie on picture pixels of one
// colour, whatever their weights: those are looked up, not blended.
void WindowPicture::scale(const Drawable& target, const std::uint8_t* colours,
                          const std::array<std::uint32_t, 16>& palette, const Rect& part, Rect& out) const {
    const int x0 = columns_.first_touching(part.x);
    const int x1 = columns_.end_touching(part.x + part.w);
    const int y0 = rows_.first_touching(part.y);
    const int y1 = rows_.end_touching(part.y + part.h);
    out = {place_.x + x0, place_.y + y0, x1 - x0, y1 - y0};
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
    // The picture columns the drawable columns x0..x1-1 take.
    const int from_column = columns_.begin(x0)->source;
    const auto span = static_cast<std::size_t>((columns_.end(x1 - 1) - 1)->source - from_column + 1);
    int copied_from = -1;  // the single source row of the drawable row above, -1 when it had more
    for (int dy = y0; dy < y1; ++dy) {
        std::uint32_t* dst = target.pixels + static_cast<std::ptrdiff_t>(place_.y + dy) * target.pitch + place_.x;
        const AxisScale::Tap* first = rows_.begin(dy);
        const AxisScale::Tap* last = rows_.end(dy);
        // Picture rows that are alike blend into the first of them: most rows
        // of a picture repeat the one above.
        const std::uint8_t* first_row = colours + first->source * SCREEN_WIDTH + from_column;
        const auto alike = [&](const AxisScale::Tap& t) {
            return std::memcmp(first_row, colours + t.source * SCREEN_WIDTH + from_column, span) == 0;
        };
        if (last - first > 1 && std::all_of(first + 1, last, alike)) last = first + 1;
        const bool one_row = last - first == 1;
        if (one_row && copied_from >= 0 &&
            (first->source == copied_from ||
             std::memcmp(first_row, colours + copied_from * SCREEN_WIDTH + from_column, span) == 0)) {
            std::memcpy(dst + x0, dst - target.pitch + x0, bytes);
            continue;
        }
        copied_from = one_row ? first->source : -1;
        if (one_row && columns_.nearest()) {
            const std::uint8_t* src = colours + first->source * SCREEN_WIDTH;
            for (int dx = x0; dx < x1; ++dx) dst[dx] = palette[src[columns_.begin(dx)->source] & 15u];
            continue;
        }
        for (int dx = x0; dx < x1; ++dx) {
            const AxisScale::Tap* left = columns_.begin(dx);
            const AxisScale::Tap* right = columns_.end(dx);
            const std::uint8_t c = colours[first->source * SCREEN_WIDTH + left->source];
            bool uniform = true;
            for (const AxisScale::Tap* ty = first; ty != last && uniform; ++ty) {
                const std::uint8_t* row = colours + ty->source * SCREEN_WIDTH;
                for (const AxisScale::Tap* tx = left; tx != right; ++tx) {
                    if (row[tx->source] != c) {
                        uniform = false;
                        break;
                    }
                }
            }
            if (uniform) {
                dst[dx] = palette[c & 15u];
                continue;
            }
            std::uint32_t lanes[4] = {};
            for (const AxisScale::Tap* ty = first; ty != last; ++ty) {
                const std::uint8_t* row = colours + ty->source * SCREEN_WIDTH;
                for (const AxisScale::Tap* tx = left; tx != right; ++tx) {
                    // Rows blended into one take its whole weight.
                    const int wy = one_row ? AxisScale::kOne : ty->weight;
                    add_lanes(lanes, palette[row[tx->source] & 15u], static_cast<std::uint32_t>(wy * tx->weight));
                }
            }
            dst[dx] = from_lanes(lanes);
        }
    }
}

const std::vector<Rect>& WindowPicture::update(const Drawable& target, const std::uint8_t* colours,
                                               const std::array<std::uint32_t, 16>& palette, bool whole) {
    sent_.clear();
    if (!target.pixels || target.w <= 0 || target.h <= 0) return sent_;
    if (whole || !(target == target_)) {
        if (target.w != target_.w || target.h != target_.h || place_.w == 0) lay_out(target.w, target.h);
        target_ = target;
        for (int y = 0; y < target.h; ++y) {
            std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
            std::fill(row, row + target.w, target.black);
        }
        changes_.forget();
        changes_.take(colours, palette);
        Rect out;
        scale(target, colours, palette, {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, out);
        sent_.push_back({0, 0, target.w, target.h});
        return sent_;
    }
    for (const Rect& part : changes_.take(colours, palette)) {
        Rect out;
        scale(target, colours, palette, part, out);
        if (out.w > 0 && out.h > 0) sent_.push_back(out);
    }
    return sent_;
}

}  // namespace nebulark::platform
