// present.cpp - the changed areas of a frame, and the picture scaled into a
// window's drawable one changed area at a time.
#include "backends/sdl/present.h"

#include <algorithm>
#include <cstring>

#include "draw/state.h"

namespace nebulark::platform {

namespace {

constexpr int kTileColumns = SCREEN_WIDTH / FrameChanges::kTileW;
constexpr int kTileRows = SCREEN_HEIGHT / FrameChanges::kTileH;
static_assert(kTileColumns * FrameChanges::kTileW == SCREEN_WIDTH && kTileRows * FrameChanges::kTileH == SCREEN_HEIGHT);

// Beyond this many rectangles a frame is sent as the one rectangle around all
// of its changes: each rectangle is a request to the display of its own.
constexpr std::size_t kMaxRects = 64;

// For each of `n` drawable pixels along one side of the picture, the picture
// pixel whose centre is nearest: the one under the drawable pixel's centre.
// At a whole factor f that is d / f, so every picture pixel becomes an f x f
// block.
std::vector<int> nearest_sources(int n, int picture_size) {
    std::vector<int> source(static_cast<std::size_t>(n));
    const std::int64_t twice_n = 2 * static_cast<std::int64_t>(n);
    for (int d = 0; d < n; ++d) {
        const std::int64_t twice_centre = 2 * static_cast<std::int64_t>(d) + 1;
        source[static_cast<std::size_t>(d)] = static_cast<int>(twice_centre * picture_size / twice_n);
    }
    return source;
}

// For each picture position 0..picture_size: the first drawable pixel whose
// source lies at or past it. Sources rise with d, so the picture pixels
// a..b-1 cover the drawable pixels first[a]..first[b]-1.
std::vector<int> first_at_or_past(const std::vector<int>& source, int picture_size) {
    std::vector<int> first(static_cast<std::size_t>(picture_size) + 1);
    std::size_t d = 0;
    for (int p = 0; p <= picture_size; ++p) {
        while (d < source.size() && source[d] < p) ++d;
        first[static_cast<std::size_t>(p)] = static_cast<int>(d);
    }
    return first;
}

}  // namespace

Rect picture_rect(int w, int h) {
    int pw = SCREEN_WIDTH, ph = SCREEN_HEIGHT;
    const int factor = std::min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT);
    if (factor >= 1) {
        pw = SCREEN_WIDTH * factor;
        ph = SCREEN_HEIGHT * factor;
    } else if (w * SCREEN_HEIGHT < h * SCREEN_WIDTH) {
        pw = std::max(1, w);
        ph = std::max(1, w * SCREEN_HEIGHT / SCREEN_WIDTH);
    } else {
        ph = std::max(1, h);
        pw = std::max(1, h * SCREEN_WIDTH / SCREEN_HEIGHT);
    }
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// ---- Changed areas ----------------------------------------------------------------
const std::vector<Rect>& FrameChanges::take(const std::uint8_t* colours,
                                            const std::array<std::uint32_t, 16>& palette) {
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
            const auto same = std::find_if(above.begin(), above.end(), [&](std::size_t i) {
                return rects_[i].x == run.x && rects_[i].w == run.w;
            });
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
void WindowPicture::lay_out(int w, int h) {
    place_ = picture_rect(w, h);
    factor_ = place_.w % SCREEN_WIDTH == 0 ? place_.w / SCREEN_WIDTH : 0;
    source_column_ = nearest_sources(place_.w, SCREEN_WIDTH);
    source_row_ = nearest_sources(place_.h, SCREEN_HEIGHT);
    first_column_ = first_at_or_past(source_column_, SCREEN_WIDTH);
    first_row_ = first_at_or_past(source_row_, SCREEN_HEIGHT);
}

// Scales the picture's `part` into the drawable; `out` becomes the drawable
// rectangle it covers. A drawable row with the same source row as the one
// above it is a copy of that row.
void WindowPicture::scale(const Drawable& target, const std::uint8_t* colours,
                          const std::array<std::uint32_t, 16>& palette, const Rect& part, Rect& out) const {
    const int x0 = first_column_[static_cast<std::size_t>(part.x)];
    const int x1 = first_column_[static_cast<std::size_t>(part.x + part.w)];
    const int y0 = first_row_[static_cast<std::size_t>(part.y)];
    const int y1 = first_row_[static_cast<std::size_t>(part.y + part.h)];
    out = {place_.x + x0, place_.y + y0, x1 - x0, y1 - y0};
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
    for (int dy = y0; dy < y1; ++dy) {
        std::uint32_t* dst = target.pixels + static_cast<std::ptrdiff_t>(place_.y + dy) * target.pitch + place_.x;
        const int sy = source_row_[static_cast<std::size_t>(dy)];
        if (dy > y0 && source_row_[static_cast<std::size_t>(dy - 1)] == sy) {
            std::memcpy(dst + x0, dst - target.pitch + x0, bytes);
            continue;
        }
        const std::uint8_t* src = colours + sy * SCREEN_WIDTH;
        // The two usual factors without the column table.
        if (factor_ == 1) {
            for (int sx = part.x; sx < part.x + part.w; ++sx) dst[sx] = palette[src[sx] & 15u];
            continue;
        }
        if (factor_ == 2) {
            std::uint32_t* out = dst + x0;
            for (int sx = part.x; sx < part.x + part.w; ++sx, out += 2) out[0] = out[1] = palette[src[sx] & 15u];
            continue;
        }
        for (int dx = x0; dx < x1; ++dx) dst[dx] = palette[src[source_column_[static_cast<std::size_t>(dx)]] & 15u];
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
