// SPDX-License-Identifier: MIT
// kept_outlines.cpp - the kept circles, rings and arcs, and the cache that holds them.
#include "draw/kept_outlines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_map>

namespace nebulark::detail {

// ---- Circles ----------------------------------------------------------------------
namespace {

// The half-widths of a circle's rows from its pole inwards, without a square
// root: row d of the disc of radius r holds |dx| <= W(d), the largest x with
// x^2 + d^2 <= r^2 + r. That is the pixel-centre test against radius r + 1/2,
// whose square is an integer and a quarter, so no row lies near enough to an
// integer for rounding to matter: the rows exact_half_width gives. W grows
// as d falls, a step or two a row.
class PoleWidths {
public:
    PoleWidths(i64 r, i64 d) : r_(r), d_(d), room_(r * r + r - d * d) {
        below_ = d + 1 > r ? -1 : width_at(room_ - 2 * d - 1);
        here_ = grow(below_);
    }
    i64 d() const { return d_; }
    i64 here() const { return here_; }
    // Where the outline starts in row d (d >= 0): the rows on either side are
    // no narrower than the one further out, d + 1, so that one uncovers it.
    i64 outline_start() const { return std::min(here_, below_ + 1); }
    void up() {
        room_ += 2 * d_ - 1;  // d^2 - (d - 1)^2
        --d_;
        below_ = here_;
        here_ = grow(here_);
    }

private:
    // The largest x with x^2 <= room, from the width of the row further out.
    i64 grow(i64 w) {
        if (r_ < 0 || d_ > r_) return -1;
        while ((w + 1) * (w + 1) <= room_) ++w;
        return w;
    }
    i64 width_at(i64 room) const {
        i64 w = -1;
        while ((w + 1) * (w + 1) <= room) ++w;
        return w;
    }

    i64 r_, d_;
    i64 room_;  // r^2 + r - d^2: the room row d leaves for x^2
    i64 here_ = -1, below_ = -1;
};

}  // namespace

// Row d's pixels |dx| in [from, to], as outline_rows gives them, taken where
// dx <= d: from the pole down to the first row whose outline starts beyond
// the diagonal, and every row nearer the centre starts further out still.
KeptCircle::KeptCircle(bool thick, i64 a, i64, i64 oa, i64) : reach_(oa), thick_(thick) {
    PoleWidths out(oa, oa);
    PoleWidths in(thick ? a - 1 : -1, oa);
    pixels_.reserve(static_cast<std::size_t>(oa) * (thick ? 9 : 3) / 4 + 8);  // a little more than it takes
    for (;; out.up(), in.up()) {
        const i64 d = out.d();
        const i64 from = thick ? (in.here() >= 0 ? std::max<i64>(in.outline_start(), 0) : 0)
                               : std::max<i64>(out.outline_start(), 0);
        if (d < 0 || from > d) break;
        const i64 to = std::min(out.here(), d);
        for (i64 x = from; x <= to; ++x) {
            pixels_.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(d)});
        }
        spread_ = std::max(spread_, to);
    }
    distinct_ = distinct_pixels(pixels_.data(), pixels_.size(), !thick);
    // From the pole to the diagonal the angle falls when each pixel lies
    // clockwise of the one before: always for a thin circle, whose rows
    // step outwards (x never falls, d never rises).
    for (std::size_t k = 1; thick && k < pixels_.size(); ++k) {
        const EighthPixel &u = pixels_[k - 1], &v = pixels_[k];
        if (i64{u.x} * v.d - i64{u.d} * v.x >= 0) by_angle_ = false;
    }
}

// The eight images of the eighth, each as t = offset + sign * theta, theta
// being the angle of (x, d), 45 to 90 degrees, and t the image's angle as
// Sweep::holds measures it: which image, and the pixels whose image another
// one writes (on the axis, on the diagonal).
namespace {
struct Image {
    int sx, sy;
    bool turned;
    double offset, sign;
    bool skip_axis, skip_diagonal;
};
constexpr Image kImages[8] = {
    {1, -1, false, 0, 1, false, false},     // (x, -d): theta
    {-1, -1, false, 180, -1, true, false},  // (-x, -d): 180 - theta
    {-1, 1, false, -180, 1, true, false},   // (-x, d): theta - 180
    {1, 1, false, 0, -1, false, false},     // (x, d): -theta
    {1, -1, true, 90, -1, false, true},     // (d, -x): 90 - theta
    {-1, -1, true, 90, 1, true, true},      // (-d, -x): 90 + theta
    {-1, 1, true, -90, -1, false, true},    // (-d, x): -90 - theta
    {1, 1, true, -90, 1, true, true},       // (d, x): theta - 90
};
}  // namespace

// As KeptArcs::draw: the pixels whose angle lies more than a hair inside the
// sweep are written without a test, those within a hair of either end are
// asked about one by one with the test `holds` makes. Along the eighth the
// angle falls, so each image's pixels between two angles are one stretch,
// found by bisection on the cross product with the end's ray, turned into the
// eighth (a quarter turn or a mirror: no arctangent, no sine).
void KeptCircle::draw_arc(Painter& p, i64 cx, i64 cy, i64 r, const Sweep& sweep) const {
    const EighthPixel* const q = pixels_.data();
    const std::size_t n = pixels_.size();
    if (n > 0 && q[n - 1].d == 0) p.pixel(cx, cy);  // the centre: drawn by every arc
    const std::size_t ring = n > 0 && q[n - 1].d == 0 ? n - 1 : n;
    constexpr double hair = 1e-6;                                  // degrees, as KeptArcs::draw
    constexpr double hair_rad = hair * (std::numbers::pi / 180.0);  // and as the sine of its angle
    const double start = sweep.start, end = sweep.start + sweep.extent;
    // The rays of the start and the end, as unit vectors (u, v).
    const double su = sweep.reflex ? sweep.bx : sweep.ax, sv = sweep.reflex ? sweep.by : sweep.ay;
    const double eu = sweep.reflex ? sweep.ax : sweep.bx, ev = sweep.reflex ? sweep.ay : sweep.by;
    for (const Image& im : kImages) {
        // The image's angles run from t45 to t90 as theta runs from 45 to 90.
        const double t45 = im.offset + im.sign * 45, t90 = im.offset + im.sign * 90;
        const double t_lo = std::min(t45, t90), t_hi = std::max(t45, t90);
        // A ray at angle t, turned into theta = (t - offset) * sign.
        auto turned = [&](double u, double v) {
            double c = u, s = v;  // t - offset
            if (im.offset == 90) c = v, s = -u;
            if (im.offset == -90) c = -v, s = u;
            if (im.offset == 180 || im.offset == -180) c = -u, s = -v;
            return std::pair{c, im.sign > 0 ? s : -s};
        };
        // How many pixels have theta at least `deg` (whose ray is (c, s))
        // beyond a hair: all of them at more than a hair past it when
        // `past`, otherwise all but those more than a hair short of it.
        auto at_least = [&](double deg, std::pair<double, double> ray, bool past) -> std::size_t {
            if (deg <= 44) return n;
            if (deg > 91) return 0;
            const double c = ray.first, s = ray.second;
            const double side = past ? hair_rad : -hair_rad;
            return static_cast<std::size_t>(std::partition_point(q, q + n, [&](const EighthPixel& e) {
                                                return c * e.d - s * e.x >= side * (e.x + e.d);
                                            }) - q);
        };
        auto ends = [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k) {
                const i64 x = q[k].x, d = q[k].d;
                if ((im.skip_axis && x == 0) || (im.skip_diagonal && x == d)) continue;
                const i64 dx = im.sx * (im.turned ? d : x), dy = im.sy * (im.turned ? x : d);
                if (sweep.holds(dx, dy, r, r)) p.pixel(cx + dx, cy + dy);
            }
        };
        const auto start_ray = turned(su, sv), end_ray = turned(eu, ev);
        for (double turn : {0.0, -360.0, -720.0}) {
            const double lo = start + turn, hi = end + turn;
            if (hi < t_lo - hair || lo > t_hi + hair) continue;
            // theta at the two ends of [lo, hi]: the larger one bounds the
            // stretch from the pole's side.
            const double th_lo = (lo - im.offset) * im.sign, th_hi = (hi - im.offset) * im.sign;
            const bool lo_first = th_lo > th_hi;
            const double top = lo_first ? th_lo : th_hi, bottom = lo_first ? th_hi : th_lo;
            const auto top_ray = lo_first ? start_ray : end_ray, bottom_ray = lo_first ? end_ray : start_ray;
            const std::size_t outer_from = std::min(at_least(top, top_ray, true), ring);
            const std::size_t core_from = std::max(outer_from, std::min(at_least(top, top_ray, false), ring));
            const std::size_t core_to = std::max(core_from, std::min(at_least(bottom, bottom_ray, true), ring));
            const std::size_t outer_to = std::max(core_to, std::min(at_least(bottom, bottom_ray, false), ring));
            ends(outer_from, core_from);
            // The angle falls along the eighth, so the one pixel on the axis
            // can only be the first and the one on the diagonal the last.
            std::size_t from = core_from, to = core_to;
            if (im.skip_axis && from == 0 && from < to && q[0].x == 0) ++from;
            if (im.skip_diagonal && to == ring && from < to && q[to - 1].x == q[to - 1].d) --to;
            p.eighth_image(cx, cy, q + from, to - from, reach_, im.sx, im.sy, im.turned);
            ends(core_to, outer_to);
        }
    }
}

std::size_t KeptCircle::bytes() const { return sizeof *this + pixels_.capacity() * sizeof(EighthPixel); }

// ---- Rings ------------------------------------------------------------------------
KeptRing::KeptRing(bool thick, i64 a, i64 b, i64 oa, i64 ob) : oa_(oa), ob_(ob) {
    std::size_t count = 0;
    outline_rows(thick, a, b, oa, ob, 0, ob, [&](i64, i64 from, i64 to) {
        if (from <= to) count += static_cast<std::size_t>(to - from + 1);
    });
    pixels_.reserve(count);
    first_.reserve(static_cast<std::size_t>(ob) + 2);
    i64 next_d = 0;
    outline_rows(thick, a, b, oa, ob, 0, ob, [&](i64 d, i64 from, i64 to) {
        // Rows the outline does not reach hold nothing.
        for (; next_d <= d; ++next_d) first_.push_back(static_cast<std::uint32_t>(pixels_.size()));
        for (i64 x = from; x <= to; ++x) {
            pixels_.push_back(
                {static_cast<std::int32_t>(d * SCREEN_WIDTH + x), static_cast<std::int32_t>(d * SCREEN_WIDTH - x)});
        }
    });
    for (; next_d <= ob + 1; ++next_d) first_.push_back(static_cast<std::uint32_t>(pixels_.size()));
}

std::size_t KeptRing::bytes() const {
    return sizeof *this + pixels_.capacity() * sizeof(QuarterPixel) + first_.capacity() * sizeof(std::uint32_t);
}

void KeptRing::draw(Painter& p, i64 cx, i64 cy) const {
    const Clip& c = p.clip();
    // Rows d of the ring above the centre and below it that lie in the clip.
    const i64 up0 = std::max<i64>(0, cy - c.y1), up1 = std::min(ob_, cy - c.y0);
    const i64 dn0 = std::max<i64>(0, c.y0 - cy), dn1 = std::min(ob_, c.y1 - cy);
    if (cx - oa_ < c.x0 || cx + oa_ > c.x1) {
        // Cut at the sides too: the rows' runs, cut to the clip's columns
        // as whole_outline cuts them. A row's pixels run from |dx| = from
        // to to, one after another.
        for (i64 d = std::min(up0, dn0); d <= std::max(up1, dn1); ++d) {
            const std::uint32_t begin = first_[static_cast<std::size_t>(d)], end = first_[static_cast<std::size_t>(d) + 1];
            if (begin == end) continue;
            const i64 from = pixels_[begin].x(), to = pixels_[end - 1].x();
            const i64 up = d >= up0 && d <= up1 ? cy - d : -1;
            const i64 down = d != 0 && d >= dn0 && d <= dn1 ? cy + d : -1;
            if (from == 0) {
                p.row_pair(cx - to, cx + to, 1, 0, up, down);
            } else {
                p.row_pair(cx - to, cx - from, cx + from, cx + to, up, down);
            }
        }
        return;
    }
    // Rings of odd height run from their poles back to row 0: of a disc of
    // rings drawn one after the other, each then starts where the last one
    // ended, on rows still in the cache.
    const bool backwards = (ob_ & 1) != 0;
    auto rows = [&](i64 d0, i64 d1, bool above, bool below) {
        if (d0 > d1) return;
        const std::uint32_t begin = first_[static_cast<std::size_t>(d0)], end = first_[static_cast<std::size_t>(d1) + 1];
        p.mirrored(cx, cy, pixels_.data() + begin, end - begin, above, below, backwards, oa_, d0, d1);
    };
    // The rows where both halves lie in the clip, then each half alone.
    const i64 both0 = std::max(up0, dn0), both1 = std::min(up1, dn1);
    if (both0 <= both1) {
        rows(both0, both1, true, true);
        rows(up0, both0 - 1, true, false);
        rows(both1 + 1, up1, true, false);
        rows(dn0, both0 - 1, false, true);
        rows(both1 + 1, dn1, false, true);
    } else {
        rows(up0, up1, true, false);
        rows(std::max<i64>(dn0, 1), dn1, false, true);
    }
}

// ---- Arcs -------------------------------------------------------------------------
namespace {

// Sorts pixels nearly in order by moving each back past the few before it
// that should follow it; a run that finds them far from order is sorted
// whole instead.
template <typename Pixel>
void sort_nearly_sorted(std::vector<Pixel>& pixels) {
    auto before = [](const Pixel& l, const Pixel& r) { return l.t < r.t; };
    std::size_t moves = 0;
    for (std::size_t k = 1; k < pixels.size(); ++k) {
        if (!before(pixels[k], pixels[k - 1])) continue;
        const Pixel p = pixels[k];
        std::size_t at = k;
        for (; at > 0 && before(p, pixels[at - 1]); --at) pixels[at] = pixels[at - 1];
        pixels[at] = p;
        moves += k - at;
        if (moves > 8 * pixels.size()) {
            std::sort(pixels.begin(), pixels.end(), before);
            return;
        }
    }
}

}  // namespace

// The pixels are taken in the order of their angle, -180 to 180 degrees, as
// the rows give them quadrant by quadrant: row 0 left of the centre (-180),
// the rows below, left then right of the axis (-180 to 0), row 0 right of the
// centre, the rows above, right then left (0 to 180). A thin outline comes out
// in order; a thick one's rows overlap a little, and a short pass puts them
// right.
KeptArcs::KeptArcs(bool thick, i64 a, i64 b, i64 oa, i64 ob) : oa_(oa), ob_(ob) {
    const double ea = static_cast<double>(std::max<i64>(a, 1)), eb = static_cast<double>(std::max<i64>(b, 1));
    struct Pixel {
        double t;
        std::int16_t dx, dy;
    };
    struct Run {
        i64 from, to;  // |dx| in [from, to]; none when from > to
    };
    std::vector<Run> rows(static_cast<std::size_t>(ob) + 1, Run{1, 0});
    std::size_t count = 0;
    outline_rows(thick, a, b, oa, ob, 0, ob, [&](i64 d, i64 from, i64 to) {
        if (from > to) return;
        rows[static_cast<std::size_t>(d)] = {from, to};
        const auto row = static_cast<std::size_t>(from == 0 ? 2 * to + 1 : 2 * (to - from + 1));
        count += d == 0 ? row : 2 * row;
    });
    std::vector<Pixel> pixels;
    pixels.reserve(count);
    auto take = [&](i64 dx, i64 dy) {
        if (dx == 0 && dy == 0) {
            centre_ = true;  // drawn by every arc
            return;
        }
        const double t = std::atan2(-static_cast<double>(dy) / eb, static_cast<double>(dx) / ea) *
                         (180.0 / std::numbers::pi);
        pixels.push_back({t, static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)});
    };
    const Run row0 = rows[0];
    // Row 0 left of the centre; the centre itself is no arc's end.
    for (i64 x = row0.to; x >= std::max<i64>(row0.from, 1); --x) take(-x, 0);
    if (row0.from == 0 && row0.to >= 0) take(0, 0);
    // Below the centre, left of the axis (-180 to -90), then from the axis
    // rightwards (-90 to 0).
    for (i64 d = 1; d <= ob; ++d) {
        const Run r = rows[static_cast<std::size_t>(d)];
        for (i64 x = r.to; x >= std::max<i64>(r.from, 1); --x) take(-x, d);
    }
    for (i64 d = ob; d >= 1; --d) {
        const Run r = rows[static_cast<std::size_t>(d)];
        for (i64 x = r.from; x <= r.to; ++x) take(x, d);
    }
    // Row 0 right of the centre (0), above it right of the axis (0 to 90),
    // then from the axis leftwards (90 to 180).
    for (i64 x = std::max<i64>(row0.from, 1); x <= row0.to; ++x) take(x, 0);
    for (i64 d = 1; d <= ob; ++d) {
        const Run r = rows[static_cast<std::size_t>(d)];
        for (i64 x = r.to; x >= std::max<i64>(r.from, 1); --x) take(x, -d);
    }
    for (i64 d = ob; d >= 1; --d) {
        const Run r = rows[static_cast<std::size_t>(d)];
        for (i64 x = r.from; x <= r.to; ++x) take(-x, -d);
    }
    sort_nearly_sorted(pixels);
    t_.reserve(pixels.size());
    offset_.reserve(pixels.size());
    dx_.reserve(pixels.size());
    dy_.reserve(pixels.size());
    for (const Pixel& q : pixels) {
        t_.push_back(q.t);
        offset_.push_back(q.dy * SCREEN_WIDTH + q.dx);
        dx_.push_back(q.dx);
        dy_.push_back(q.dy);
    }
}

std::size_t KeptArcs::bytes() const {
    return sizeof *this + t_.capacity() * sizeof(double) + offset_.capacity() * sizeof(std::int32_t) +
           (dx_.capacity() + dy_.capacity()) * sizeof(std::int16_t);
}

std::size_t KeptArcs::bound(double t) const {
    return static_cast<std::size_t>(std::lower_bound(t_.begin(), t_.end(), t) - t_.begin());
}

void KeptArcs::draw(Painter& p, i64 cx, i64 cy, const Sweep& sweep) const {
    const double* const t = t_.data();
    const std::int32_t* const offset = offset_.data();
    const std::int16_t* const dx = dx_.data();
    const std::int16_t* const dy = dy_.data();
    auto ends = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (sweep.holds_angle(t[i])) p.pixel(cx + dx[i], cy + dy[i]);
        }
    };
    if (centre_) p.pixel(cx, cy);
    // The arc from start over extent degrees, and its copies a turn or two
    // lower, against the angles of -180 to 180 that atan2 gives.
    constexpr double hair = 1e-6;  // degrees: far beyond the ends' tolerance and rounding
    const double start = sweep.start, end = sweep.start + sweep.extent;
    for (double turn : {0.0, -360.0, -720.0}) {
        const double lo = start + turn, hi = end + turn;
        if (hi < -180 - hair || lo > 180 + hair) continue;
        const std::size_t from = bound(lo - hair), core_from = bound(lo + hair);
        const std::size_t core_to = std::max(core_from, bound(hi - hair));
        const std::size_t to = std::max(core_to, bound(hi + hair));
        ends(from, core_from);
        p.points(cx, cy, oa_, ob_, offset + core_from, dx + core_from, dy + core_from, core_to - core_from);
        ends(core_to, to);
    }
}

// ---- The cache --------------------------------------------------------------------
namespace {

// Shapes by (a, b, thickness), packed into one number that is never 0.
std::uint64_t shape_key(bool thick, i64 a, i64 b) {
    return ((static_cast<std::uint64_t>(a) << 13 | static_cast<std::uint64_t>(b)) << 1 | (thick ? 1u : 0u)) + 1;
}

// The shapes drawn once of late, so that the second drawing keeps one: an
// open-addressed set, emptied when half full.
class SeenShapes {
public:
    // Whether the key was seen before; it is seen from now on.
    bool check(std::uint64_t key) {
        std::size_t i = (key * 0x9E3779B97F4A7C15ull) >> (64 - kBits);
        for (;; i = (i + 1) & (kSlots - 1)) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) break;
        }
        if (++count_ > kSlots / 2) {
            reset();
            count_ = 1;
            i = (key * 0x9E3779B97F4A7C15ull) >> (64 - kBits);
        }
        slots_[i] = key;
        return false;
    }
    void reset() {
        slots_.fill(0);
        count_ = 0;
    }

private:
    static constexpr int kBits = 13;
    static constexpr std::size_t kSlots = std::size_t{1} << kBits;
    std::array<std::uint64_t, kSlots> slots_{};
    std::size_t count_ = 0;
};

// No shape drawn within this many of the last lookups is dropped to make
// room, so that shapes never push each other out in turn: when the shapes
// of late do not fit, the newcomers are drawn without being kept.
constexpr std::uint64_t kRecentLookups = 512;

template <typename Kept>
class KeptCache {
public:
    // Keeps shapes within `share` bytes.
    explicit KeptCache(std::size_t share) : share_(share) {}

    // The shape kept, or kept now at its `keep_at`th drawing (1, 2 or 3)
    // among the shapes of late; nullptr when it is not kept.
    const Kept* find(bool thick, i64 a, i64 b, i64 oa, i64 ob, int keep_at) {
        if (a < 0 || b < 0 || oa > kept_outlines::kMaxAxis || ob > kept_outlines::kMaxAxis) return nullptr;
        ++clock_;
        Entry** slot = a == b ? &circles_[thick ? 1 : 0][static_cast<std::size_t>(a)] : nullptr;
        const std::uint64_t key = shape_key(thick, a, b);
        if (slot && *slot) return touch(**slot);
        if (!slot) {
            if (auto it = kept_.find(key); it != kept_.end()) return touch(it->second);
        }
        if (keep_at >= 2 && !seen_.check(key)) return nullptr;
        if (keep_at >= 3 && !seen_again_.check(key)) return nullptr;
        if (clock_ < quiet_until_) return nullptr;
        auto kept = std::make_unique<Kept>(thick, a, b, oa, ob);
        const std::size_t size = kept->bytes() + kEntryBytes;
        if (!make_room(size)) {
            quiet_until_ = clock_ + kRecentLookups / 8;  // no room for a while: build nothing
            return nullptr;
        }
        Entry& entry = kept_[key];
        entry = Entry{std::move(kept), clock_, size, a == b, thick, a};
        if (slot) *slot = &entry;
        bytes_ += size;
        return entry.kept.get();
    }

    std::size_t bytes() const { return bytes_; }
    void reset() {
        kept_.clear();
        for (auto& index : circles_) std::fill(index.begin(), index.end(), nullptr);
        seen_.reset();
        seen_again_.reset();
        clock_ = quiet_until_ = 0;
        bytes_ = 0;
    }

private:
    struct Entry {
        std::unique_ptr<Kept> kept;
        std::uint64_t used = 0;  // the lookup that last found it
        std::size_t size = 0;
        bool circle = false, thick = false;
        i64 radius = 0;
    };
    static constexpr std::size_t kEntryBytes = sizeof(Entry) + 4 * sizeof(void*);  // and the map's node

    const Kept* touch(Entry& e) {
        e.used = clock_;
        return e.kept.get();
    }

    // Drops the outlines not drawn of late, least recently drawn first,
    // until `size` bytes more fit; whether they do.
    bool make_room(std::size_t size) {
        if (bytes_ + size <= share()) return true;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> idle;  // (used, key)
        for (const auto& [key, e] : kept_) {
            if (e.used + kRecentLookups < clock_) idle.push_back({e.used, key});
        }
        std::sort(idle.begin(), idle.end());
        for (const auto& [used, key] : idle) {
            if (bytes_ + size <= share()) break;
            auto it = kept_.find(key);
            if (it->second.circle) circles_[it->second.thick ? 1 : 0][static_cast<std::size_t>(it->second.radius)] = nullptr;
            bytes_ -= it->second.size;
            kept_.erase(it);
        }
        return bytes_ + size <= share();
    }

    std::size_t share() const { return share_; }

    std::size_t share_;

    std::unordered_map<std::uint64_t, Entry> kept_;
    std::array<std::vector<Entry*>, 2> circles_{std::vector<Entry*>(kept_outlines::kMaxAxis + 1),
                                               std::vector<Entry*>(kept_outlines::kMaxAxis + 1)};
    SeenShapes seen_, seen_again_;  // shapes drawn once, and twice
    std::uint64_t clock_ = 0, quiet_until_ = 0;
    std::size_t bytes_ = 0;
};

// The bound shared out: circles (a film draws hundreds of them of different
// radii, twice each, that should all fit), then the rings of ellipses and the
// arcs, which the animations draw fewer of.
constexpr std::size_t kCircleShare = kept_outlines::kMaxBytes * 2 / 5;
KeptCache<KeptCircle> g_circles(kCircleShare);
KeptCache<KeptRing> g_rings((kept_outlines::kMaxBytes - kCircleShare) / 2);
KeptCache<KeptArcs> g_arcs((kept_outlines::kMaxBytes - kCircleShare) / 2);

}  // namespace

namespace kept_outlines {

const KeptCircle* circle(bool thick, i64 r, i64 reach) { return g_circles.find(thick, r, r, reach, reach, 1); }
const KeptRing* ring(bool thick, i64 a, i64 b, i64 oa, i64 ob) { return g_rings.find(thick, a, b, oa, ob, 2); }
const KeptArcs* arcs(bool thick, i64 a, i64 b, i64 oa, i64 ob, int keep_at) {
    return g_arcs.find(thick, a, b, oa, ob, keep_at);
}
std::size_t bytes() { return g_circles.bytes() + g_rings.bytes() + g_arcs.bytes(); }
void reset() {
    g_circles.reset();
    g_rings.reset();
    g_arcs.reset();
}

}  // namespace kept_outlines

}  // namespace nebulark::detail
