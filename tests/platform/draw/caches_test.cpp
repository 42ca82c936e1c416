// SPDX-License-Identifier: MIT
// caches_test.cpp - the drawing core's caches: they stay within their bounds,
// reset to nothing, and never change what is drawn or the time it takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "draw/conic.h"
#include "draw/kept_outlines.h"
#include "draw/framebuffer.h"
#include "draw/state.h"
#include "draw/text_layout.h"
#include "platform.h"

namespace nebulark {
namespace {

namespace kept_outlines = detail::kept_outlines;

// The picture and the time one drawing gives on a fresh screen.
struct Drawn {
    std::vector<std::uint8_t> pixels;
    double ms;
    bool operator==(const Drawn&) const = default;
};

Drawn draw_fresh(const std::function<void()>& draw) {
    detail::reset_graphics();
    detail::reset_clock();
    setcolor(15);
    draw();
    return {{detail::fb().px.begin(), detail::fb().px.end()}, detail::now_ms()};
}

// Many shapes, each drawn twice (not one right after itself, which only
// charges the time again), so that each is kept if there is room.
void crowd_the_caches() {
    for (int time = 0; time < 2; ++time) {
        for (int r = 1; r <= 600; r += 3) {
            setlinestyle(0, 0, r % 2 ? 3 : 1);
            circle(320, 240, r);
            arc(320, 240, r % 360, r % 360 + 40, r);
            ellipse(320, 240, 10, 300, r, r / 2 + 1);
        }
    }
    setlinestyle(0, 0, 1);
}

class Caches : public ::testing::Test {
protected:
    void SetUp() override {
        detail::reset_drawing_caches();
        detail::set_draw_rate(1'000'000);
    }
    void TearDown() override {
        detail::set_draw_rate(platform::kDefaultDrawRate);
        detail::reset_drawing_caches();
    }
};

// However many shapes come, the kept outlines stay within their bound, and
// a reset leaves nothing kept.
TEST_F(Caches, KeptOutlinesStayWithinTheirBoundAndResetToNothing) {
    detail::reset_graphics();
    crowd_the_caches();
    EXPECT_GT(kept_outlines::bytes(), kept_outlines::kMaxBytes / 4);  // the crowd fills them
    EXPECT_LE(kept_outlines::bytes(), kept_outlines::kMaxBytes);
    EXPECT_LE(detail::conic_widths::bytes(), std::size_t{512} << 10);
    detail::reset_drawing_caches();
    EXPECT_EQ(kept_outlines::bytes(), 0u);
    EXPECT_EQ(detail::conic_widths::bytes(), 0u);
}

// Texts drawn again keep their layouts, within the bound, however many and
// however long; a reset forgets them, and a text drawn from its kept layout
// is the text drawn cold.
TEST_F(Caches, TextLayoutsStayWithinTheirBoundAndDrawWhatTheyDrawCold) {
    const std::string longest(detail::text_layouts::kMaxText, 'W');
    auto texts = [&] {
        settextstyle(8, 0, 1);
        outtextxy(10, 100, "THE NEBULARK");
        settextstyle(7, 1, 2);
        outtextxy(300, 400, "a text upright");
    };
    const Drawn cold = draw_fresh(texts);
    for (int time = 0; time < 2; ++time) {
        for (int i = 0; i < 64; ++i) {
            settextstyle(1 + i % 10, 0, 1 + i % 4);
            outtextxy(0, 0, (longest.substr(0, 64 + i) + std::to_string(i)).c_str());
        }
    }
    EXPECT_GT(detail::text_layouts::bytes(), detail::text_layouts::kMaxBytes / 2);
    EXPECT_LE(detail::text_layouts::bytes(), detail::text_layouts::kMaxBytes + (std::size_t{64} << 10));
    EXPECT_EQ(draw_fresh(texts), cold);
    EXPECT_EQ(draw_fresh(texts), cold);
    detail::reset_drawing_caches();
    EXPECT_EQ(detail::text_layouts::bytes(), 0u);
    EXPECT_EQ(draw_fresh(texts), cold);
}

// Each shape is drawn cold, then again and again, with the caches empty,
// full of other shapes, and reset: every drawing gives the picture and the
// time of the first. The shapes are cut by the viewport at every side, so
// that kept outlines are drawn whole, cut in rows and cut in columns.
TEST_F(Caches, CachedShapesDrawWhatTheyDrawCold) {
    struct Case {
        const char* what;
        std::function<void()> draw;
    };
    const std::vector<Case> cases = {
        {"thin circles", [] { for (int r = 0; r < 60; r += 7) circle(300, 200, r); }},
        {"thick circles", [] { setlinestyle(0, 0, 3); for (int r = 1; r < 60; r += 5) circle(300, 200, r); }},
        {"arcs and ellipses",
         [] {
             for (int s = 0; s < 360; s += 45) arc(300, 200, s, s + 100, 50);
             ellipse(300, 200, 350, 80, 90, 40);
             setlinestyle(0, 0, 3);
             ellipse(300, 200, 0, 360, 90, 40);
         }},
        {"cut by the viewport",
         [] {
             for (auto [l, t, r, b] : {std::array{0, 0, 639, 479}, {310, 0, 639, 479}, {0, 205, 639, 479},
                                       {0, 0, 639, 195}, {0, 0, 290, 479}, {280, 180, 320, 220}}) {
                 setviewport(l, t, r, b, 1);
                 setlinestyle(0, 0, 1);
                 circle(300 - l, 200 - t, 40);
                 arc(300 - l, 200 - t, 30, 250, 45);
                 setlinestyle(0, 0, 3);
                 circle(300 - l, 200 - t, 50);
                 ellipse(300 - l, 200 - t, 100, 20, 60, 30);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        detail::reset_drawing_caches();
        const Drawn cold = draw_fresh(c.draw);
        EXPECT_EQ(draw_fresh(c.draw), cold) << "seen once";
        EXPECT_EQ(draw_fresh(c.draw), cold) << "kept";
        EXPECT_EQ(draw_fresh(c.draw), cold) << "kept, again";
        crowd_the_caches();
        EXPECT_EQ(draw_fresh(c.draw), cold) << "among many others";
        EXPECT_EQ(draw_fresh(c.draw), cold) << "among many others, again";
        detail::reset_drawing_caches();
        EXPECT_EQ(draw_fresh(c.draw), cold) << "after a reset";
    }
}

}  // namespace
}  // namespace nebulark
