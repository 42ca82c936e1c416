// SPDX-License-Identifier: MIT
// canvas.cpp - the browser backend: the picture on the page's canvas, at the
// pace of the real clock, with the page's keyboard as the key source. The
// program's start in the browser is web/launch.cpp.
//
// The program is one tree of blocking calls. Built with Asyncify, a call into
// the page's script can suspend it whole, hand the browser its turn (events,
// painting) and resume it where it stood. The backend does that at two places
// only: at frame boundaries of virtual time and while the program waits for a
// key. A yield at every delay would not keep pace: browsers hold their timers
// back to a few milliseconds, and the title alone makes thousands of 2 ms
// delays.
//
// Pace. As in the window, the shared pacer (run/pacer.h) holds the virtual
// clock to real time; here only at the frame boundaries (60 per second of
// virtual time), where the backend shows the picture, if it changed, and
// sleeps until the real moment that matches the clock. A timer that fires late
// is made up at the next frame; a page too busy to paint every frame in time
// (a loaded machine) skips frames rather than fall behind; a background tab,
// whose timers the browser slows to about one a second, lets its lag go.
//
// Keys. The page's keydown handler calls into the module while the program is
// suspended; the translator turns the event into codes, which wait here until
// the program resumes and the backend moves them into the key queue. Taps and
// clicks on the picture, and the page's key bar, come the same way: the key a
// tap types is the Host's answer, asked of the run the program is suspended in.
//
// Pause. The Pause key, or the key bar's pause button, holds the run where it
// stands: the clock stops, the canvas keeps its picture and the heading says
// so. Pause again, the button, or any other key the presentation would take
// (which it then does not get) lets it go on; taps on the picture do not. The
// page's handlers only mark the pause; the backend holds at its next yield.
//
// Words. The run keeps the words on the screen (RunOptions::live_words); the
// backend hands the page those that fell due, for its live region, at each
// frame and key wait, and the title of the screen running, for the page's
// title.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/fit.h"
#include "backends/common/flashes.h"
#include "backends/common/pacer.h"
#include "backends/web/dom_keys.h"
#include "run/backend.h"
#include "screen.h"

// The page's side, in canvas.js.
extern "C" {
void nebulark_js_start();
// The picture, of which only the rectangle (x, y, width, height) changed since
// the last one; an empty rectangle when nothing did.
void nebulark_js_present(const std::uint8_t* rgba, int x, int y, int width, int height);
void nebulark_js_sleep(double ms);           // suspends; a yield to the browser even at 0
void nebulark_js_wait_key(double timeout_ms);  // suspends until a key or the timeout
void nebulark_js_state(int event, double value);
int nebulark_js_flashes_as_drawn();  // the page's control asks for the flashes as drawn
void nebulark_js_words(const char* lines, int length);  // the live region's lines, '\n' between them
void nebulark_js_title(const char* title);               // the current screen's title; "" for none
}

namespace nebulark::platform {

namespace {

// Longest suspension in a key wait: the clock follows real time at each wake.
constexpr double kIdleWaitMs = 1000;
// Longest time without a frame shown while the page is behind the clock.
constexpr double kMaxFrameGapMs = 100;

// What the page learns about the run (nebulark_js_state).
enum PageEvent { kClockStart = 0, kWaitStart = 1, kWaitEnd = 2, kEnded = 3, kPaused = 4, kResumed = 5 };

// Keys typed while the program was suspended, whole keys in order. A program
// that never reads would otherwise let them pile up without end.
constexpr std::size_t kMaxPendingKeys = kKeyQueueCapacity;
std::deque<std::vector<int>> g_pending;
DomKeyTranslator g_translator;
// The address's #NAME changed while the page ran: the run ends at its next
// yield and the chapter it names starts.
bool g_chapter_changed = false;
bool g_paused = false;  // the user asked for a pause, which has not ended
// The page writes the event's key value at 0 and its physical key at 32.
constexpr std::size_t kKeyTextField = 32;
char g_key_text[2 * kKeyTextField] = {};

// The page's flash control, which may change while the program runs.
FlashMode g_flashes = FlashMode::safe;

std::string_view key_text_field(std::size_t offset) {
    const char* field = g_key_text + offset;
    std::size_t n = 0;
    while (n < kKeyTextField && field[n] != '\0') ++n;
    return {field, n};
}

class CanvasBackend;
// The backend of the run in progress, for the page's calls.
CanvasBackend* g_backend = nullptr;

class CanvasBackend final : public Backend {
public:
    CanvasBackend() {
        nebulark_js_start();
        g_paused = false;
        g_chapter_changed = false;
        g_flashes = nebulark_js_flashes_as_drawn() ? FlashMode::as_drawn : FlashMode::safe;
        g_backend = this;
    }
    ~CanvasBackend() override { g_backend = nullptr; }
    CanvasBackend(const CanvasBackend&) = delete;
    CanvasBackend& operator=(const CanvasBackend&) = delete;

    void advance(Host& host) override;
    void wait_input(Host& host, bool blocking) override;
    void end(Host& host, int status) override;
    // The page's calls, which come while the program is suspended in a call
    // of this backend, answered by that call's Host: the key a tap at picture
    // pixel (x, y) types (-1 for none), and the picture's description again,
    // which the live region says.
    int tap_key(int x, int y) const { return host_ ? host_->tap_key(x, y) : -1; }
    void describe_again() const;

private:
    void start_clock(Host& host);
    void take_keys(Host& host);
    // Holds the run while a pause is asked for.
    void hold(Host& host);
    // Shows the frame. Background states that came and went since the last
    // one are shown first, in turn, each for a frame or until the real moment
    // `until` (page milliseconds), with a yield to the browser to paint them,
    // as far as the flash rule lets them through.
    void present(Host& host, double until = INFINITY);
    // Shows the blinks held back by the flash rule that fall due before `until`.
    void release_flashes(Host& host, double until);
    double idle_wait_ms(const Host& host) const;
    void show(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette);
    void tell_words(Host& host);

    std::vector<std::uint32_t> rgba_ = std::vector<std::uint32_t>(SCREEN_WIDTH * SCREEN_HEIGHT);
    Pacer pacer_;                // real time in page milliseconds
    SafeFlashes flashes_;
    double shown_at_ = -INFINITY;  // when advance() last showed a frame
    bool waiting_ = false;       // in a key wait: the clock follows real time there

    Host* host_ = nullptr;       // the run's, from its first call that may suspend the program
    std::string title_told_;     // the title the page shows
};

// The title when it changed; the words that fell due.
void CanvasBackend::tell_words(Host& host) {
    const Host::Words words = host.take_words();
    if (words.title != title_told_) {
        title_told_ = words.title;
        nebulark_js_title(title_told_.c_str());
    }
    for (const std::vector<std::string>& block : words.blocks) {
        std::string lines;
        for (const std::string& line : block) lines += (lines.empty() ? "" : "\n") + line;
        nebulark_js_words(lines.data(), static_cast<int>(lines.size()));
    }
}

void CanvasBackend::describe_again() const {
    const std::string text = host_ ? host_->description() : std::string();
    const std::string line = text.empty() ? "This screen has no picture to describe." : "Picture: " + text;
    nebulark_js_words(line.data(), static_cast<int>(line.size()));
}

void CanvasBackend::start_clock(Host& host) {
    host_ = &host;
    if (pacer_.started()) return;
    pacer_.start(host.now_ms(), emscripten_get_now());
    nebulark_js_state(kClockStart, host.now_ms());
}

// Called after every move of the clock: one comparison between frames.
void CanvasBackend::advance(Host& host) {
    const double now = host.now_ms();
    if (now < pacer_.next_frame_ms() || waiting_) return;
    start_clock(host);
    pacer_.next_frame_after(now);
    const double real = emscripten_get_now();
    const double due = pacer_.due(now, real);
    // Shown before the sleep: what is on the canvas is what the program has
    // drawn by this moment, and it stays up while it waits. A page that has
    // fallen a frame behind skips showing it (but shows one at least every
    // kMaxFrameGapMs): a machine too busy to paint every frame keeps the pace
    // with fewer frames instead of letting its lag go.
    const bool changed = host.frame_dirty() || now >= flashes_.release_ms();
    if (changed && (real <= due + Pacer::kFrameMs || real - shown_at_ >= kMaxFrameGapMs)) {
        present(host, due);
        shown_at_ = emscripten_get_now();
    }
    tell_words(host);
    release_flashes(host, due);
    nebulark_js_sleep(due - emscripten_get_now());
    hold(host);
    take_keys(host);
}

// A blink the flash rule held back shows at its moment, inside a long delay too.
void CanvasBackend::release_flashes(Host& host, double until) {
    for (double release = flashes_.release_ms(); std::isfinite(release); release = flashes_.release_ms()) {
        const double at = pacer_.real_at(release);
        if (at >= until) return;
        nebulark_js_sleep(at - emscripten_get_now());
        present(host, until);
    }
}

// How long a key wait sleeps at most: till a blink held back is due.
double CanvasBackend::idle_wait_ms(const Host& host) const {
    return std::clamp(flashes_.release_ms() - host.now_ms(), 1.0, kIdleWaitMs);
}

void CanvasBackend::wait_input(Host& host, bool blocking) {
    start_clock(host);
    take_keys(host);
    // A kbhit that found nothing: time passes by the program's own polling, and
    // advance() yields at the frame boundaries it crosses.
    if (!blocking || !host.queue_empty()) return;
    if (host.frame_dirty()) present(host);
    tell_words(host);
    nebulark_js_state(kWaitStart, host.now_ms());
    waiting_ = true;
    while (host.queue_empty()) {
        nebulark_js_wait_key(idle_wait_ms(host));
        hold(host);
        // The key that ends the wait is typed at the moment it came.
        const double real_ms = pacer_.virtual_at(emscripten_get_now());
        if (real_ms > host.now_ms()) host.advance_clock_to(real_ms);
        if (host.now_ms() >= flashes_.release_ms()) present(host);
        take_keys(host);
    }
    waiting_ = false;
    pacer_.next_frame_after(host.now_ms());
    nebulark_js_state(kWaitEnd, host.now_ms());
}

void CanvasBackend::end(Host& host, int status) {
    if (g_chapter_changed) return;  // another chapter starts at once
    if (host.frame_dirty()) present(host, 0);
    nebulark_js_state(kEnded, status);
}

// The clock stands from the moment the hold began until the pause ended; the
// trace gets both moments, in real time since the clock started.
void CanvasBackend::hold(Host& host) {
    if (!g_paused) return;
    const double from = emscripten_get_now();
    pacer_.hold(from);
    host.note_pause(true, pacer_.real_since_start(from));
    nebulark_js_state(kPaused, host.now_ms());
    while (g_paused && !g_chapter_changed) nebulark_js_wait_key(kIdleWaitMs);
    g_paused = false;  // a new chapter starts unpaused
    const double to = emscripten_get_now();
    pacer_.resume(to);
    host.note_pause(false, pacer_.real_since_start(to));
    nebulark_js_state(kResumed, host.now_ms());
}

void CanvasBackend::take_keys(Host& host) {
    if (g_chapter_changed) host.finish(0);
    while (!g_pending.empty()) {
        host.type_keys(g_pending.front());  // dropped, as a full keyboard buffer drops it
        g_pending.pop_front();
    }
}

// A blink of the background that lasted no time (the Big Bang's flash) is
// held for a frame, so that the browser paints it; the pace stays the
// program's, as the hold ends by the real moment the clock's next one is due.
// The flash rule picks the blinks that are shown (backends/common/flashes.h).
void CanvasBackend::present(Host& host, double until) {
    if (flashes_.mode() != g_flashes) flashes_.set_mode(g_flashes);
    const Host::Frame frame = host.frame();
    const std::vector<std::array<std::uint32_t, 16>> palettes = flashes_.frames(frame);
    for (std::size_t i = 0; i + 1 < palettes.size(); ++i) {
        show(frame.colours, palettes[i]);
        const double now = emscripten_get_now();
        if (until > now) nebulark_js_sleep(std::min(until - now, Pacer::kFrameMs));
    }
    show(frame.colours, palettes.back());
}

// The canvas takes bytes R, G, B, A in memory order: the frame's sixteen
// colours are put in that order once, and each pixel is looked up. The page
// is told which rectangle changed, so that it redraws that part only.
void CanvasBackend::show(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette) {
    std::array<std::uint32_t, 16> rgba{};
    for (std::size_t c = 0; c < rgba.size(); ++c) {
        const std::uint32_t p = palette[c];
        rgba[c] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
    int left = SCREEN_WIDTH, right = -1, top = SCREEN_HEIGHT, bottom = -1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        std::uint32_t* row = rgba_.data() + static_cast<std::size_t>(y) * SCREEN_WIDTH;
        const std::uint8_t* from = colours + static_cast<std::size_t>(y) * SCREEN_WIDTH;
        int first = SCREEN_WIDTH, last = -1;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const std::uint32_t pixel = rgba[from[x] & 15u];
            if (row[x] == pixel) continue;
            row[x] = pixel;
            first = std::min(first, x);
            last = x;
        }
        if (last < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) left = top = 0;  // nothing changed: an empty rectangle
    nebulark_js_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), left, top, right - left + 1,
                        bottom - top + 1);
}

}  // namespace

std::unique_ptr<Backend> make_canvas_backend(const RunOptions&) { return std::make_unique<CanvasBackend>(); }

bool canvas_chapter_changed() { return g_chapter_changed; }

}  // namespace nebulark::platform

// Called by the page's key handlers.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* nebulark_key_text() { return nebulark::platform::g_key_text; }

// Flags in: 1 Shift, 2 Ctrl, 4 Alt, 8 AltGr, 16 Meta, 32 a repeat. Result: 1 the
// page keeps the browser's default action from happening, 2 full screen on or
// off, 4 a key was typed.
EMSCRIPTEN_KEEPALIVE int nebulark_key_down(int character, int flags) {
    using namespace nebulark::platform;
    DomKey key;
    key.key = key_text_field(0);
    key.code = key_text_field(kKeyTextField);
    key.character = character > 0 ? static_cast<char32_t>(character) : 0;
    key.shift = flags & 1;
    key.ctrl = flags & 2;
    key.alt = flags & 4;
    key.alt_graph = flags & 8;
    key.meta = flags & 16;
    key.repeat = flags & 32;
    const DomOutcome out = g_translator.key_down(key);
    int result = out.taken ? 1 : 0;
    if (out.action == PageAction::toggle_fullscreen) result |= 2;
    if (out.action == PageAction::pause) {
        g_paused = !g_paused;
        return result | 4;
    }
    if (g_paused) {
        // A key the presentation would take ends the pause and goes no further.
        if (out.taken && out.action == PageAction::none && !key.repeat && !is_modifier_key(key.key)) {
            g_paused = false;
            result |= 4;
        }
        return result;
    }
    if (!out.codes.empty() && g_pending.size() < kMaxPendingKeys) {
        g_pending.push_back(out.codes);
        result |= 4;
    }
    return result;
}

// A tap or click at picture pixel (x, y): the key the screen marked there.
// Non-zero when a key was typed.
EMSCRIPTEN_KEEPALIVE int nebulark_tap(int x, int y) {
    using namespace nebulark::platform;
    if (g_paused) return 0;  // a tap on the picture does not end a pause by accident
    const int key = g_backend ? g_backend->tap_key(x, y) : -1;
    if (key < 0 || g_pending.size() >= kMaxPendingKeys) return 0;
    g_pending.push_back({key});
    return 1;
}

// Where the picture goes on a stage of w x h device pixels, in fit mode or
// (`integer`) by whole factors, and its sharp factor, as the window has them
// (backends/common/fit.h): the picture's width, its height and the factor, in
// a place the page reads.
EMSCRIPTEN_KEEPALIVE const int* nebulark_fit(int w, int h, int integer) {
    using namespace nebulark::platform;
    static int fitted[3];
    const Rect place = picture_rect(w, h, integer ? ScaleMode::integer : ScaleMode::fit);
    fitted[0] = place.w;
    fitted[1] = place.h;
    fitted[2] = sharp_factor(place);
    return fitted;
}

// A key of the page's key bar (Esc, Enter, Space, Q): one code.
EMSCRIPTEN_KEEPALIVE int nebulark_press(int code) {
    using namespace nebulark::platform;
    if (code <= 0 || code > 255) return 0;
    if (g_paused) {
        g_paused = false;  // as a key of the keyboard does, it ends the pause and goes no further
        return 1;
    }
    if (g_pending.size() >= kMaxPendingKeys) return 0;
    g_pending.push_back({code});
    return 1;
}

// The address's #NAME changed: the run ends where it stands and starts anew at
// the chapter named (or from the beginning, for a name that is none).
EMSCRIPTEN_KEEPALIVE void nebulark_chapter_changed() { nebulark::platform::g_chapter_changed = true; }
// The key bar's pause button: holds the run, or lets it go on. Non-zero, so
// that the page wakes the program to see it.
EMSCRIPTEN_KEEPALIVE int nebulark_pause() {
    using namespace nebulark::platform;
    g_paused = !g_paused;
    return 1;
}

// The page's key for the picture's description (Ctrl+Shift+Space): said again.
EMSCRIPTEN_KEEPALIVE void nebulark_describe() {
    if (nebulark::platform::g_backend) nebulark::platform::g_backend->describe_again();
}

// The page's flash control changed: 1 as drawn, 0 at a safe rate.
EMSCRIPTEN_KEEPALIVE void nebulark_set_flashes(int as_drawn) {
    nebulark::platform::g_flashes = as_drawn ? nebulark::platform::FlashMode::as_drawn
                                             : nebulark::platform::FlashMode::safe;
}

EMSCRIPTEN_KEEPALIVE void nebulark_key_up() {
    using namespace nebulark::platform;
    g_translator.key_up(key_text_field(kKeyTextField));
}

}  // extern "C"
