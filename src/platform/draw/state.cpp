// SPDX-License-Identifier: MIT
// state.cpp - the state every part of the platform shares: the framebuffer, the
// drawing state, the virtual clock and the trace line builder.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "draw/screen_words.h"
#include "draw/state.h"
#include "run/clock.h"

namespace nebulark::detail {

namespace {
Framebuffer g_fb;
GraphicsState g_gs;

// Only advance_ns moves this forward and only reset_clock sets it back. Background start times are
// readings of it.
std::int64_t g_clock_ns = 0;
double g_draw_rate = platform::kDefaultDrawRate;
double g_pixel_debt_ns = 0;  // drawing time below one nanosecond carried to the next call
void (*g_advance_hook)() = nullptr;
bool g_charging = false;  // the advance under way is drawing time

// Doubles as the switch for tracing: while it is null the TraceEvent methods leave their line
// empty and build no text.
void (*g_trace_sink)(std::string_view) = nullptr;
bool g_trace_draw = false;

DrawingListener* g_listener = nullptr;

// One byte of a JSON string: the escapes JSON has names for, other control
// bytes and DEL as \u00HH.
bool append_json_ascii(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return true;
        case '\\': out += "\\\\"; return true;
        case '\n': out += "\\n"; return true;
        case '\t': out += "\\t"; return true;
        case '\r': out += "\\r"; return true;
        default: break;
    }
    if (c >= 0x80) return false;
    if (c < 0x20 || c == 0x7F) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
    } else {
        out += static_cast<char>(c);
    }
    return true;
}

// Each byte a character of its own number: bytes above 0x7E as \u00HH.
void append_json_string(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        if (!append_json_ascii(out, c)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        }
    }
    out += '"';
}

// The length of the well-formed UTF-8 sequence at the start of `s` (no
// overlong forms, no surrogates, nothing above U+10FFFF), 0 when there is none.
std::size_t utf8_sequence(std::string_view s) {
    // Reading past the end gives 0, which no range in tail accepts, so a sequence cut short by the
    // end of the text fails without a length check in each branch.
    const auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const auto tail = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned c = byte(0);
    // 0xC0 and 0xC1 could only begin overlong forms. They match no branch and end at the final 0,
    // as a stray continuation byte does.
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // The second byte carries the limits: after 0xE0 a value below 0xA0 would be overlong, and
        // after 0xED a value above 0x9F would be a surrogate.
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return tail(1, low, high) && tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return tail(1, low, high) && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

void append_json_path(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (append_json_ascii(out, c)) {
            ++i;
        } else if (const std::size_t n = utf8_sequence(s.substr(i))) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\udc%02x", c);
            out += buf;
            ++i;
        }
    }
    out += '"';
}

// Whole numbers print without a fraction; others to six decimals, trailing zeros
// dropped, which keeps a millisecond clock exact to the nanosecond at any size.
void append_number(std::string& out, double v) {
    // JSON has no spelling for NaN or the infinities.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        out += buf;
        return;
    }
    // Seventeen significant digits bring back the same double. Taking large values here also keeps
    // the %.6f form below short enough for buf, since a double near its maximum would need over
    // 300 digits.
    if (std::fabs(v) >= 1e15) {
        std::snprintf(buf, sizeof buf, "%.17g", v);
        out += buf;
        return;
    }
    // 12.5 is printed as "12.500000" and cut to "12.5". The point stops the loop over zeros, so
    // digits before it are never lost.
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string_view text(buf);
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
    // A tiny negative such as -0.0000001 rounds to "-0.000000", which the trimming above has
    // reduced to "-0".
    if (text == "-0") text = "0";
    out += text;
}
}  // namespace

Framebuffer& fb() { return g_fb; }
GraphicsState& gs() { return g_gs; }

void mark_dirty() { g_fb.dirty = true; }

Rgb displayed(int colour_number) {
    // The mask keeps the index within the 16 entries. Colour 0 is looked up through the
    // background, so a new background changes the picture without touching a pixel.
    colour_number &= 15;
    return colour_number == 0 ? kPalette[static_cast<std::size_t>(g_gs.bkcolour & 15)]
                              : kPalette[static_cast<std::size_t>(colour_number)];
}

std::array<std::uint32_t, 16> palette_argb() {
    std::array<std::uint32_t, 16> lut{};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = displayed(i);
        // The top byte is full opacity; colour 6, with parts AA, 55 and 00, becomes 0xFFAA5500.
        lut[static_cast<std::size_t>(i)] = 0xFF000000u | (std::uint32_t{c.r} << 16) |
                                           (std::uint32_t{c.g} << 8) | c.b;
    }
    return lut;
}

std::array<std::uint32_t, 16> palette_argb(int background) {
    std::array<std::uint32_t, 16> lut = palette_argb();
    const Rgb c = kPalette[static_cast<std::size_t>(background & 15)];
    // Entry 0 is the only one that depends on the background, so replacing it is enough to show
    // the present pixels as they look over another one.
    lut[0] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    return lut;
}

// ---- Background colours between frames ------------------------------------------
namespace {
struct BackgroundLog {
    std::vector<PassedBackground> passed;
    bool seen = false;           // a frame was taken of the current background
    std::int64_t since_ns = 0;   // when the current background began
} g_backgrounds;
}  // namespace

// Say black has been seen in a frame, then white and black are set at once. Black is not logged
// when white replaces it, but white is still unseen when black returns, so white goes into the log
// with its start time. Setting the current colour again changes nothing, its start time included.
// Writing bkcolour directly would bypass the log.
void set_background(int colour) {
    int& current = g_gs.bkcolour;
    if (colour != current) {
        auto& log = g_backgrounds;
        if (!log.seen) {
            if (log.passed.size() == kPassedBackgrounds) log.passed.erase(log.passed.begin());
            log.passed.push_back({current, log.since_ns});
        }
        log.seen = false;
        log.since_ns = g_clock_ns;
    }
    current = colour;
}

std::vector<PassedBackground> take_passed_backgrounds() {
    // Set even when the log is empty: the caller is taking a frame, so replacing the current
    // background later must not log it.
    g_backgrounds.seen = true;
    return std::exchange(g_backgrounds.passed, {});
}

std::int64_t background_since_ns() { return g_backgrounds.since_ns; }

// The start time is read from the clock, so when both are reset the clock has to go first, or the
// background would seem to begin in the future.
void reset_backgrounds() { g_backgrounds = BackgroundLog{{}, false, g_clock_ns}; }

// The caller provides room for every pixel of the framebuffer. The table is built once, ahead of
// the loop.
void to_argb(std::uint32_t* out) {
    const std::array<std::uint32_t, 16> lut = palette_argb();
    for (std::size_t i = 0; i < g_fb.px.size(); ++i) out[i] = lut[g_fb.px[i] & 15];
}

// ---- Clock ----------------------------------------------------------------------
double now_ms() { return static_cast<double>(g_clock_ns) / 1e6; }
std::int64_t now_ns() { return g_clock_ns; }

void advance_ns(std::int64_t ns) {
    // An advance of zero or less returns before the hook, so the hook runs only after a positive
    // request.
    if (ns <= 0) return;
    // The clock stops at its largest value rather than wrapping: some 290 years.
    g_clock_ns = ns > INT64_MAX - g_clock_ns ? INT64_MAX : g_clock_ns + ns;
    // Called after the clock has moved, so the hook reads the new time.
    if (g_advance_hook) g_advance_hook();
}

void charge_pixels(std::uint64_t pixels, bool fast) {
    if (pixels == 0) return;
    g_fb.dirty = true;
    g_fb.writes += pixels;
    // The dirty flag and the write count are already updated here, so instant drawing still shows
    // up as a changed picture.
    if (g_draw_rate <= 0) return;
    const double rate = fast ? g_draw_rate * 4 : g_draw_rate;
    // At 400,000,000 pixels a second one pixel takes 2.5 ns: the first such call advances 2 and
    // keeps 0.5, the next advances 3 and keeps nothing. Without the carry, many small operations
    // would lose time.
    g_pixel_debt_ns += static_cast<double>(pixels) * 1e9 / rate;
    // The limit lies below INT64_MAX, so the conversion further down stays in range; written as a
    // negation, the test also catches NaN.
    if (!(g_pixel_debt_ns < 9e18)) {  // a rate so slow that the clock would run out
        g_pixel_debt_ns = 0;
        g_charging = true;
        advance_ns(INT64_MAX);
        g_charging = false;
        return;
    }
    const auto whole = static_cast<std::int64_t>(g_pixel_debt_ns);
    g_pixel_debt_ns -= static_cast<double>(whole);
    // Raised just around the advance, so that charging_pixels() tells the hook where the time
    // comes from. An exception from the hook would leave it set.
    g_charging = true;
    advance_ns(whole);
    g_charging = false;
}

bool charging_pixels() { return g_charging; }

void set_draw_rate(double pixels_per_second) { g_draw_rate = pixels_per_second; }
double draw_rate() { return g_draw_rate; }
void set_advance_hook(void (*hook)()) { g_advance_hook = hook; }
void set_drawing_listener(DrawingListener* listener) { g_listener = listener; }
DrawingListener* drawing_listener() { return g_listener; }
void reset_clock() {
    g_clock_ns = 0;
    // A fraction left over from one run would otherwise shift the times of the next.
    g_pixel_debt_ns = 0;
}

// ---- Names ----------------------------------------------------------------------
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // ASCII letters only, without the locale: names are ASCII, and key files
    // of millions of names come through here.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// ---- Trace ----------------------------------------------------------------------
void set_trace_sink(void (*sink)(std::string_view), bool draw_calls) {
    g_trace_sink = sink;
    // Never true without a sink, so trace_draw can rely on this one flag.
    g_trace_draw = draw_calls && sink != nullptr;
}
bool tracing() { return g_trace_sink != nullptr; }
bool tracing_draw() { return g_trace_draw; }

TraceEvent::TraceEvent(std::string_view ev) : TraceEvent(ev, now_ms()) {}

TraceEvent::TraceEvent(std::string_view ev, double t_ms) {
    // The object begun here stays open until finish() adds the closing brace.
    if (!g_trace_sink) return;
    line_ = "{\"t\":";
    append_number(line_, t_ms);
    line_ += ",\"ev\":";
    append_json_string(line_, ev);
}

TraceEvent& TraceEvent::num(std::string_view key, double value) {
    if (!g_trace_sink) return *this;
    // The constructor has already written t and ev, so every added field starts with a comma.
    line_ += ',';
    append_json_string(line_, key);
    line_ += ':';
    append_number(line_, value);
    return *this;
}

TraceEvent& TraceEvent::str(std::string_view key, std::string_view value) {
    if (!g_trace_sink) return *this;
    line_ += ',';
    append_json_string(line_, key);
    line_ += ':';
    append_json_string(line_, value);
    return *this;
}

TraceEvent& TraceEvent::path(std::string_view key, std::string_view value) {
    if (!g_trace_sink) return *this;
    line_ += ',';
    append_json_string(line_, key);
    line_ += ':';
    append_json_path(line_, value);
    return *this;
}

TraceEvent& TraceEvent::boolean(std::string_view key, bool value) {
    if (!g_trace_sink) return *this;
    line_ += ',';
    append_json_string(line_, key);
    line_ += value ? ":true" : ":false";
    return *this;
}

TraceEvent& TraceEvent::ints(std::string_view key, std::initializer_list<int> values) {
    return ints(key, values.begin(), values.size());
}

TraceEvent& TraceEvent::ints(std::string_view key, const int* values, std::size_t count) {
    if (!g_trace_sink) return *this;
    line_ += ',';
    append_json_string(line_, key);
    line_ += ":[";
    // With a count of 0 the loop writes nothing and the field is an empty array.
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) line_ += ',';
        line_ += std::to_string(values[i]);
    }
    line_ += ']';
    return *this;
}

TraceEvent& TraceEvent::null(std::string_view key) {
    if (!g_trace_sink) return *this;
    line_ += ',';
    append_json_string(line_, key);
    line_ += ":null";
    return *this;
}

void TraceEvent::emit() {
    if (!g_trace_sink) return;
    g_trace_sink(finish());
}

std::string TraceEvent::finish() {
    if (!g_trace_sink) return {};
    line_ += '}';
    // The text is moved out and the event left empty, so finish() or emit() belongs last and is
    // called once per event.
    return std::exchange(line_, {});
}

void trace_draw(std::string_view op, std::initializer_list<int> args) {
    // Tested before any text is built, so drawing costs little when its calls are not recorded. At
    // time 0, op "line" with 1 and 2 gives {"t":0,"ev":"draw","op":"line","args":[1,2]}.
    if (!g_trace_draw) return;
    TraceEvent("draw").str("op", op).ints("args", args).emit();
}

}  // namespace nebulark::detail
