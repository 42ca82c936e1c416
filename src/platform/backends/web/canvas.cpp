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
// Pace. As in the window, the shared paced loop (backends/common/paced_loop.h)
// holds the virtual clock to real time; this backend is its surface, and takes
// a step of the loop only at the frame boundaries (60 per second of virtual
// time), where the picture is shown, if it changed, and the page sleeps until
// the real moment that matches the clock. A timer that fires late is made up
// at the next frame; a page too busy to paint every frame in time (a loaded
// machine) skips frames rather than fall behind; a background tab, whose
// timers the browser slows to about one a second, lets its lag go.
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
#include "backends/common/paced_loop.h"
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

class CanvasBackend final : public Backend, private PacedSurface {
public:
    // The page's flash control is read at each frame shown.
    CanvasBackend() : loop_(*this, FlashMode::safe) {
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
    // The paced loop's surface; real time in page milliseconds.
    double real_ms() const override { return emscripten_get_now(); }
    void show(const Host::Frame& frame, const std::array<std::uint32_t, 16>& palette) override;
    // A yield to the browser, even when the moment is past.
    void sleep_until(Host&, double until_ms) override { nebulark_js_sleep(until_ms - emscripten_get_now()); }
    void wait_for_input(double timeout_ms) override { nebulark_js_wait_key(timeout_ms); }
    void take_input(Host& host) override { take_keys(host); }
    double idle_wait_ms() const override { return kIdleWaitMs; }
    // The page's handlers only mark a pause; it is held at the next yield.
    bool pause_asked() const override { return g_paused; }
    void wait_while_paused(Host& host) override;
    void show_paused(Host& host, bool paused) override { nebulark_js_state(paused ? kPaused : kResumed, host.now_ms()); }
    void clock_started(Host& host) override { nebulark_js_state(kClockStart, host.now_ms()); }
    void at_frame(Host& host, double) override { tell_words(host); }
    bool skip_frame(double real_ms, double due_ms, double shown_at_ms) const override;
    FlashMode flash_mode() const override { return g_flashes; }
    void key_wait_begins(Host& host) override;

    void start_clock(Host& host);
    void take_keys(Host& host);
    void tell_words(Host& host);

    std::vector<std::uint32_t> rgba_ = std::vector<std::uint32_t>(SCREEN_WIDTH * SCREEN_HEIGHT);
    PacedLoop loop_;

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

// The Host answers the page's calls from here on; the pacer starts at the first call.
void CanvasBackend::start_clock(Host& host) {
    host_ = &host;
    loop_.start(host);
}

// Called after every move of the clock: one comparison between frames.
void CanvasBackend::advance(Host& host) {
    if (host.now_ms() < loop_.next_frame_ms() || loop_.waiting()) return;
    start_clock(host);
    loop_.step(host);
    take_keys(host);
}

// A page that has fallen a frame behind skips showing it (but shows one at
// least every kMaxFrameGapMs): a machine too busy to paint every frame keeps
// the pace with fewer frames instead of letting its lag go.
bool CanvasBackend::skip_frame(double real_ms, double due_ms, double shown_at_ms) const {
    return real_ms > due_ms + Pacer::kFrameMs && real_ms - shown_at_ms < kMaxFrameGapMs;
}

void CanvasBackend::wait_input(Host& host, bool blocking) {
    start_clock(host);
    take_keys(host);
    // A kbhit that found nothing: time passes by the program's own polling, and
    // advance() yields at the frame boundaries it crosses.
    if (!blocking || !host.queue_empty()) return;
    loop_.wait_key(host);
    nebulark_js_state(kWaitEnd, host.now_ms());
}

void CanvasBackend::key_wait_begins(Host& host) {
    tell_words(host);
    nebulark_js_state(kWaitStart, host.now_ms());
}

void CanvasBackend::end(Host& host, int status) {
    if (g_chapter_changed) return;  // another chapter starts at once
    if (host.frame_dirty()) loop_.present(host, 0);
    nebulark_js_state(kEnded, status);
}

// The clock stands while the pause lasts (PacedLoop::hold); a change of
// chapter ends it too, and the new chapter starts unpaused.
void CanvasBackend::wait_while_paused(Host&) {
    while (g_paused && !g_chapter_changed) nebulark_js_wait_key(kIdleWaitMs);
    g_paused = false;
}

void CanvasBackend::take_keys(Host& host) {
    if (g_chapter_changed) host.finish(0);
    while (!g_pending.empty()) {
        host.type_keys(g_pending.front());  // dropped, as a full keyboard buffer drops it
        g_pending.pop_front();
    }
}

// The canvas takes bytes R, G, B, A in memory order: the frame's sixteen
// colours are put in that order once, and each pixel is looked up. The page
// is told which rectangle changed, so that it redraws that part only.
void CanvasBackend::show(const Host::Frame& frame, const std::array<std::uint32_t, 16>& palette) {
    const std::uint8_t* colours = frame.colours;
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
