// SPDX-License-Identifier: MIT
// layout.cpp - the screen and page-area checks over a run's text events.
#include "layout.h"

#include <optional>
#include <sstream>

namespace test {

namespace {

std::optional<Box> box_of(const Event& text) {
    if (!text.has("box") || text.is_null("box")) return std::nullopt;  // draws nothing
    const std::vector<double> b = text.array("box");
    if (b.size() != 4) return std::nullopt;
    return Box{static_cast<int>(b[0]), static_cast<int>(b[1]), static_cast<int>(b[2]),
               static_cast<int>(b[3])};
}

std::string describe(const Event& text, const Box& box, const char* fault) {
    std::ostringstream out;
    out << '"' << text.str("s") << "\" at (" << text.num("x") << ", " << text.num("y") << ") font "
        << text.num("font") << " size " << text.num("size") << " box [" << box.left << ", " << box.top
        << ", " << box.right << ", " << box.bottom << "] " << fault;
    return out.str();
}

// The red outline is drawn 3 pixels thick, one pixel either side of each line,
// so a pixel of the page area keeps 2 pixels from every line's centre.
bool point_in_page_area(int x, int y) {
    constexpr int clear = 2;
    if (x < 30 + clear || x > 610 - clear || y < 10 + clear || y > 470 - clear) return false;
    // The cut corners: a diagonal moves 1.5 pixels of x + y per pixel of
    // thickness, so 3 keeps the same distance as 2 does on the straight edges.
    constexpr int diagonal = 3;
    if (x + y < 55 + diagonal) return false;           // top left: (30, 25)-(45, 10)
    if (x - y > 585 - diagonal) return false;          // top right: (595, 10)-(610, 25)
    if (y - x > 425 - diagonal) return false;          // bottom left: (30, 455)-(45, 470)
    if (x + y > 1065 - diagonal) return false;         // bottom right: (610, 455)-(595, 470)
    return true;
}

bool overlaps(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

constexpr Box kBanner = {222, 9, 408, 29};

}  // namespace

bool on_screen(const Box& box) {
    return box.left >= 0 && box.top >= 0 && box.right <= 639 && box.bottom <= 479 &&
           box.left <= box.right && box.top <= box.bottom;
}

bool in_page_area(const Box& box) {
    // The octagon is convex, so its four corners decide for the whole box.
    return point_in_page_area(box.left, box.top) && point_in_page_area(box.right, box.top) &&
           point_in_page_area(box.left, box.bottom) && point_in_page_area(box.right, box.bottom) &&
           !overlaps(box, kBanner);
}

bool page_text(const Event& text) { return text.str("s") != "THE NEBULARK"; }

std::vector<std::string> off_screen_texts(const std::vector<Event>& events) {
    std::vector<std::string> faults;
    for (const Event& e : events) {
        if (e.ev() != "text") continue;
        const auto box = box_of(e);
        if (box && !on_screen(*box)) faults.push_back(describe(e, *box, "leaves the screen"));
    }
    return faults;
}

std::vector<std::string> texts_off_page(const std::vector<Event>& events, const TextFilter& body) {
    std::vector<std::string> faults;
    for (const Event& e : events) {
        if (e.ev() != "text" || !body(e)) continue;
        const auto box = box_of(e);
        if (box && !in_page_area(*box)) faults.push_back(describe(e, *box, "leaves the page area"));
    }
    return faults;
}

std::vector<std::string> layout_faults(const std::vector<Event>& events, const TextFilter& body) {
    std::vector<std::string> faults = off_screen_texts(events);
    for (std::string& f : texts_off_page(events, body)) faults.push_back(std::move(f));
    return faults;
}

}  // namespace test
