// SPDX-License-Identifier: MIT
// harness.cpp - headless runs inside a test process, and the reading of their trace.
#include "harness.h"

#include <cstdlib>
#include <stdexcept>

#include "draw/framebuffer.h"
#include "draw/state.h"
#include "run/launch.h"
#include "run/runner.h"
#include "screens.h"

namespace test {

// ---- Events ----------------------------------------------------------------------
namespace {

// Throws with the key in the message instead of returning a default, so a misspelt field name
// can't pass as a value. The reference points into the event and is valid only while that event
// lives.
const Value& field(const Event& e, const std::string& key) {
    const auto it = e.fields.find(key);
    if (it == e.fields.end()) {
        throw std::runtime_error("trace event has no field '" + key + "'");
    }
    return it->second;
}

// Being noreturn, it lets the typed accessors end on this call without a return value of their
// own.
[[noreturn]] void wrong_type(const std::string& key, const char* wanted) {
    throw std::runtime_error("trace field '" + key + "' is not " + wanted);
}

}  // namespace

double Event::t() const { return num("t"); }
const std::string& Event::ev() const { return str("ev"); }

double Event::num(const std::string& key) const {
    const Value& v = field(*this, key);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    wrong_type(key, "a number");
}

const std::string& Event::str(const std::string& key) const {
    const Value& v = field(*this, key);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    wrong_type(key, "a string");
}

// A null field comes back as an empty vector, the same as []. Where the difference matters, ask
// is_null first.
std::vector<double> Event::array(const std::string& key) const {
    const Value& v = field(*this, key);
    if (std::holds_alternative<std::nullptr_t>(v)) return {};
    if (const auto* a = std::get_if<std::vector<double>>(&v)) return *a;
    wrong_type(key, "an array");
}

bool Event::has(const std::string& key) const { return fields.count(key) != 0; }

// Throws when the field is absent, so check has() first for a field that only some events carry.
bool Event::is_null(const std::string& key) const {
    return std::holds_alternative<std::nullptr_t>(field(*this, key));
}

// ---- Parsing a trace line --------------------------------------------------------
// The trace holds flat JSON objects: strings, numbers, true, false, null and
// arrays of numbers. This reader takes exactly that and rejects anything else.
namespace {

// Reads by recursive descent over one shared cursor, pos_: each reading method starts there and
// leaves it just past what it consumed. The first mismatch throws through fail(), so a partly
// filled event is never returned.
class LineReader {
public:
    explicit LineReader(const std::string& text) : s_(text) {}

    Event object() {
        Event e;
        expect('{');
        skip_space();
        if (peek() == '}') {
            ++pos_;
        } else {
            for (;;) {
                std::string key = string();
                expect(':');
                // A key that occurs twice keeps its last value.
                e.fields[key] = value();
                skip_space();
                if (peek() == ',') {
                    ++pos_;
                    // The next turn must start with a quoted key, so a trailing comma as in
                    // {"a":1,} is rejected by string().
                    continue;
                }
                expect('}');
                break;
            }
        }
        skip_space();
        if (pos_ != s_.size()) fail("text after the object");
        return e;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("malformed trace line (" + what + " at " + std::to_string(pos_) +
                                 "): " + s_);
    }
    // Gives '\0' at the end of the text, so callers can compare the next character without a
    // length check of their own.
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
    void skip_space() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
    }
    void expect(char c) {
        skip_space();
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }
    // Moves the cursor only on a full match, which lets value() try one literal after another from
    // the same position.
    bool word(const char* w) {
        const std::string_view want(w);
        if (s_.compare(pos_, want.size(), want) != 0) return false;
        pos_ += want.size();
        return true;
    }

    Value value() {
        skip_space();
        const char c = peek();
        if (c == '"') return string();
        if (c == '[') return numbers();
        if (word("true")) return true;
        if (word("false")) return false;
        if (word("null")) return nullptr;
        // Whatever matched nothing above is tried as a number, so an unknown word ends in
        // number()'s "expected a value" error.
        return number();
    }

    double number() {
        skip_space();
        const char* begin = s_.c_str() + pos_;
        char* end = nullptr;
        const double v = std::strtod(begin, &end);
        // strtod leaves end at begin when it can convert nothing; without this check the cursor
        // would stay put and a made-up 0 would be returned.
        if (end == begin) fail("expected a value");
        pos_ += static_cast<std::size_t>(end - begin);
        return v;
    }

    std::vector<double> numbers() {
        expect('[');
        std::vector<double> out;
        skip_space();
        // The empty array is handled before the loop, because number() would fail on the closing
        // bracket.
        if (peek() == ']') {
            ++pos_;
            return out;
        }
        for (;;) {
            out.push_back(number());
            skip_space();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            expect(']');
            return out;
        }
    }

    // Spaces before the opening quote are skipped by expect(); from there on each character
    // counts, spaces included.
    std::string string() {
        expect('"');
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) fail("unterminated string");
            const char c = s_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) fail("unterminated escape");
            const char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (pos_ + 4 > s_.size()) fail("short \\u escape");
                    const std::string hex = s_.substr(pos_, 4);
                    char* end = nullptr;
                    const long code = std::strtol(hex.c_str(), &end, 16);
                    // Up to 0xFF a byte of that number; 0xDC80 to 0xDCFF the byte
                    // that a file name held outside UTF-8.
                    const bool byte = code <= 0xFF || (code >= 0xDC80 && code <= 0xDCFF);
                    // The end pointer must reach the fourth character, so "00g1" is refused. The
                    // low byte is kept: 00e9 gives byte E9 and dc80 gives byte 80, while 20ac lies
                    // outside both ranges and fails.
                    if (end != hex.c_str() + 4 || !byte) fail("unsupported \\u escape");
                    out += static_cast<char>(code & 0xFF);
                    pos_ += 4;
                    break;
                }
                default: fail("unknown escape");
            }
        }
    }

    // A reference, not a copy: the text must outlive the reader. parse_event meets this by using a
    // temporary reader within one expression.
    const std::string& s_;
    std::size_t pos_ = 0;
};

}  // namespace

Event parse_event(const std::string& line) { return LineReader(line).object(); }

// ---- Queries on a run ------------------------------------------------------------
std::vector<Event> Run::of(const std::string& ev) const {
    std::vector<Event> out;
    for (const Event& e : events) {
        if (e.ev() == ev) out.push_back(e);
    }
    return out;
}

std::vector<Event> Run::texts_with(const std::string& needle) const {
    std::vector<Event> out;
    for (const Event& e : events) {
        if (e.ev() == "text" && e.str("s").find(needle) != std::string::npos) out.push_back(e);
    }
    return out;
}

// Needs the whole string to be equal, unlike texts_with, which also accepts a part of it.
std::optional<Event> Run::first_text(const std::string& s) const {
    for (const Event& e : events) {
        if (e.ev() == "text" && e.str("s") == s) return e;
    }
    return std::nullopt;
}

std::vector<std::string> Run::screens() const {
    std::vector<std::string> out;
    for (const Event& e : events) {
        if (e.ev() == "screen") out.push_back(e.str("name"));
    }
    return out;
}

// Occurrences count from 0, and seen rises only on a matching name. With the screens stars, gene,
// stars and occurrence 1, the first stars compares 0 and the second compares 1 and opens the
// range. The next screen event of any name closes it. Screen events themselves are left out, and
// no match gives an empty list.
std::vector<Event> Run::during(const std::string& name, int occurrence) const {
    std::vector<Event> out;
    int seen = 0;
    bool inside = false;
    for (const Event& e : events) {
        if (e.ev() == "screen") {
            if (inside) break;
            if (e.str("name") == name && seen++ == occurrence) inside = true;
            continue;
        }
        if (inside) out.push_back(e);
    }
    return out;
}

// ---- Running ---------------------------------------------------------------------
Run run_headless(const std::string& keys, const Options& options, const std::function<void()>& program) {
    nebulark::platform::RunOptions run_options;
    run_options.headless = true;
    run_options.keys = nebulark::platform::parse_key_script(keys, false);
    run_options.dwell_ms = options.dwell_ms;
    run_options.draw_rate = options.draw_rate;
    run_options.max_time_ms = options.max_time_ms;
    run_options.trace_draw = options.trace_draw;
    run_options.snap_dir = options.snap_dir;

    Run result;
    // The sink writes into result by reference, so result is declared before the run and outlives
    // it. Each line is copied because a string_view does not own its characters.
    run_options.trace_lines = [&](std::string_view line) {
        result.lines.emplace_back(line);
    };
    auto backend = nebulark::platform::make_headless_backend(run_options);
    // An empty function runs the whole program from nebulark::main.
    const std::function<void()> body = program ? program : std::function<void()>(&nebulark::main);
    result.status = nebulark::platform::run(run_options, *backend, body);
    result.events.reserve(result.lines.size());
    // Parsing waits until the run is over, so a malformed line throws out of run_headless and not
    // from inside the traced program.
    for (const std::string& line : result.lines) result.events.push_back(parse_event(line));
    return result;
}

// Returns -1 off the screen, which can't be confused with black, colour 0. It reads the current
// framebuffer, not anything stored in a Run, so check pixels before starting another run.
int pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= nebulark::SCREEN_WIDTH || y >= nebulark::SCREEN_HEIGHT) return -1;
    return nebulark::detail::fb().px[static_cast<std::size_t>(y * nebulark::SCREEN_WIDTH + x)];
}

// Row by row from the top, so the pixel at x, y stands at index y * SCREEN_WIDTH + x.
std::vector<int> picture() {
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(nebulark::SCREEN_WIDTH * nebulark::SCREEN_HEIGHT));
    for (int y = 0; y < nebulark::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < nebulark::SCREEN_WIDTH; ++x) out.push_back(pixel(x, y));
    return out;
}

void start_graphics() {
    int gd = 0, gm = 0;
    nebulark::initgraph(&gd, &gm, "");
}

// Only builds the program; graphics start when the returned function is called, which run_headless
// does inside its run. The pointer is captured by value, so the result can be kept after this call
// returns.
std::function<void()> on_screen(void (*screen)()) {
    return [screen] {
        start_graphics();
        screen();
    };
}

void start_at_menu() {
    start_graphics();
    nebulark::menu();
}

}  // namespace test
