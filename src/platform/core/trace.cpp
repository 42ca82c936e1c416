// SPDX-License-Identifier: MIT
// trace.cpp - the trace's lines: JSON objects built field by field, and where
// they go.
#include "core/trace.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/clock.h"

namespace nebulark::detail {

namespace {

// Builds one JSON object per trace event in a string and hands the finished line to a sink
// function. The TraceEvent constructor opens the object, the field calls append a comma, key and
// value and return the event for chaining, and emit() or finish() closes it. These steps check
// g_trace_sink first, so with tracing off no text is built; the sink therefore has to be set
// before an event is started and stay set until it is finished.
void (*g_trace_sink)(std::string_view) = nullptr;
bool g_trace_draw = false;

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
    // Nothing has been appended yet, so the caller can choose how to write a byte above ASCII.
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
    // Past the end reads as 0, which no tail range accepts, so a sequence cut short gives 0.
    const auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const auto tail = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned c = byte(0);
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte leads begin at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // encode a surrogate.
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return tail(1, low, high) && tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // Likewise 0xF0 needs at least 0x90, and 0xF4 at most 0x8F, which ends the range at
        // U+10FFFF.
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
    // JSON has no NaN or infinity.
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
    // Seventeen significant digits bring back the same double when read.
    if (std::fabs(v) >= 1e15) {
        std::snprintf(buf, sizeof buf, "%.17g", v);
        out += buf;
        return;
    }
    std::snprintf(buf, sizeof buf, "%.6f", v);
    // 12.500000 is trimmed to 12.5; the loop stops at the decimal point at the latest, so the text
    // cannot become empty.
    std::string_view text(buf);
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
    // A tiny negative such as -0.0000001 has rounded to zero and lost its digits.
    if (text == "-0") text = "0";
    out += text;
}

}  // namespace

void set_trace_sink(void (*sink)(std::string_view), bool draw_calls) {
    g_trace_sink = sink;
    // Draw tracing needs a sink, so trace_draw() can test this flag alone.
    g_trace_draw = draw_calls && sink != nullptr;
}
bool tracing() { return g_trace_sink != nullptr; }
bool tracing_draw() { return g_trace_draw; }

TraceEvent::TraceEvent(std::string_view ev) : TraceEvent(ev, now_ms()) {}

TraceEvent::TraceEvent(std::string_view ev, double t_ms) {
    if (!g_trace_sink) return;
    line_ = "{\"t\":";
    append_number(line_, t_ms);
    line_ += ",\"ev\":";
    append_json_string(line_, ev);
}

TraceEvent& TraceEvent::num(std::string_view key, double value) {
    if (!g_trace_sink) return *this;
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
    // The list's array lives until the caller's full expression ends, so the pointer form can read
    // it.
    return ints(key, values.begin(), values.size());
}

TraceEvent& TraceEvent::ints(std::string_view key, const int* values, std::size_t count) {
    if (!g_trace_sink) return *this;
    line_ += ',';
    append_json_string(line_, key);
    line_ += ":[";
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
    // Moves the line out and leaves line_ empty, so an event is to be finished once.
    return std::exchange(line_, {});
}

void trace_draw(std::string_view op, std::initializer_list<int> args) {
    // With draw tracing off, returns before any string is built.
    if (!g_trace_draw) return;
    TraceEvent("draw").str("op", op).ints("args", args).emit();
}

}  // namespace nebulark::detail
