// SPDX-License-Identifier: MIT
#include "support/trace.h"

#include <gtest/gtest.h>

#include "draw/state.h"
#include "platform.h"

namespace test {

namespace nk = nebulark;

namespace {
// Searches and counts trace events, and rebuilds a picture by sending recorded events back to the
// platform's drawing calls. Replay draws on the platform's one shared screen, so creating another
// Replay or resetting the platform wipes what an earlier one drew. Missing arguments throw
// std::out_of_range here through at().
int arg(const std::vector<double>& a, std::size_t i) { return static_cast<int>(a.at(i)); }
}  // namespace

Options drawn(double max_time_ms, double draw_rate) {
    Options options;
    options.trace_draw = true;
    options.max_time_ms = max_time_ms;
    options.draw_rate = draw_rate;
    return options;
}

bool is_draw(const Event& e, const std::string& op) { return e.ev() == "draw" && e.str("op") == op; }

bool is_draw(const Event& e, const std::string& op, const std::vector<double>& args) {
    // The arguments must match exactly, in number, order and value; no tolerance is applied.
    return is_draw(e, op) && e.array("args") == args;
}

std::size_t find(const std::vector<Event>& events, const std::function<bool(const Event&)>& pred,
                 std::size_t from) {
    for (std::size_t i = from; i < events.size(); ++i)
        if (pred(events[i])) return i;
    return events.size();
}

std::map<double, int> delays_of(const std::vector<Event>& events) {
    // Lengths are exact keys, and a new key starts at 0: delays of 20, 20 and 50 give {20: 2, 50:
    // 1}.
    std::map<double, int> out;
    for (const Event& e : events)
        if (e.ev() == "delay") ++out[e.num("ms")];
    return out;
}

void Replay::fresh_screen() {
    nk::detail::reset_all();
    // Set after the reset, so this rate holds whatever the reset leaves behind.
    nk::detail::set_draw_rate(0);
}

Picture Replay::to(std::size_t end) {
    // next_ persists between calls, so to(5) followed by to(8) applies only events 5, 6 and 7.
    // Replay cannot go backwards: successive calls need an end that does not shrink. The events
    // are held by reference and must outlive the Replay.
    for (; next_ < end && next_ < events_.size(); ++next_) apply(events_[next_]);
    return picture();
}

void Replay::apply(const Event& e) {
    // Events of other kinds, such as keys and delays, fall through without effect, since they are
    // not replayed as drawing.
    const std::string& ev = e.ev();
    if (ev == "text") {
        nk::outtextxy(static_cast<int>(e.num("x")), static_cast<int>(e.num("y")), e.str("s").c_str());
    } else if (ev == "clearviewport") {
        nk::clearviewport();
    } else if (ev == "graphdefaults") {
        nk::graphdefaults();
    } else if (ev == "bkcolor") {
        nk::setbkcolor(static_cast<int>(e.num("color")));
    } else if (ev == "viewport") {
        const auto r = e.array("rect");
        // The rectangle is an array, but the clip flag is a separate field, compared with a true
        // Value to get a bool.
        nk::setviewport(arg(r, 0), arg(r, 1), arg(r, 2), arg(r, 3), e.fields.at("clip") == test::Value(true));
    } else if (ev == "gotoxy") {
        nk::gotoxy(static_cast<int>(e.num("col")), static_cast<int>(e.num("row")));
    } else if (ev == "console") {
        nk::cout << e.str("s");
    } else if (ev == "draw") {
        draw(e.str("op"), e.array("args"));
    }
}

void Replay::draw(const std::string& op, const std::vector<double>& a) {
    if (op == "setcolor") nk::setcolor(arg(a, 0));
    else if (op == "setlinestyle") nk::setlinestyle(arg(a, 0), static_cast<unsigned>(arg(a, 1)), arg(a, 2));
    else if (op == "setfillstyle") nk::setfillstyle(arg(a, 0), arg(a, 1));
    else if (op == "settextstyle") nk::settextstyle(arg(a, 0), arg(a, 1), arg(a, 2));
    else if (op == "putpixel") nk::putpixel(arg(a, 0), arg(a, 1), arg(a, 2));
    else if (op == "line") nk::line(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3));
    else if (op == "rectangle") nk::rectangle(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3));
    else if (op == "circle") nk::circle(arg(a, 0), arg(a, 1), arg(a, 2));
    else if (op == "arc") nk::arc(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4));
    else if (op == "ellipse") nk::ellipse(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4), arg(a, 5));
    else if (op == "sector") nk::sector(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4), arg(a, 5));
    else if (op == "floodfill") nk::floodfill(arg(a, 0), arg(a, 1), arg(a, 2));
    else if (op == "drawpoly") {
        std::vector<int> points;
        // Element 0 is the point count and the coordinates follow: {3, 0, 0, 10, 0, 5, 8} passes 3
        // and six ints.
        for (std::size_t i = 1; i < a.size(); ++i) points.push_back(arg(a, i));
        nk::drawpoly(arg(a, 0), points.data());
    } else {
        // An unknown call fails the test but does not stop the replay, so a newly traced drawing
        // call needs a branch here.
        ADD_FAILURE() << "replay does not know the drawing call " << op;
    }
}

}  // namespace test
