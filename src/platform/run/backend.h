// SPDX-License-Identifier: MIT
// backend.h - the seam between the runtime and its backends: what a backend
// does for the portable layer, what it may ask of it, and what a backend is
// made from.
//
// The portable layer owns the pixels, the palette, the key queue and the
// virtual clock. A backend shows frames, turns its input into key codes and
// keeps virtual time in step with real time (or, headless, decides when the
// scripted keys are typed). Backends never draw. Of the runtime, a backend
// includes this header alone: the options it is made with (run/options.h)
// come with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/options.h"

namespace nebulark::platform {

// The key queue holds this many codes at most (a key without a code of its
// own takes two).
inline constexpr std::size_t kKeyQueueCapacity = 256;

// The runtime's side, handed to the backend on every call.
class Host {
public:
    virtual ~Host() = default;
    virtual double now_ms() const = 0;            // virtual clock, milliseconds
    virtual void advance_clock_to(double ms) = 0;  // move the virtual clock forward (never back)
    virtual bool queue_empty() const = 0;
    // One whole key (one code, or 0 and a scan code) enters the key queue, each
    // code traced as "type": all its codes or, when the queue has no room for
    // all of them, none. False when it was dropped.
    virtual bool type_keys(const std::vector<int>& codes) = 0;
    // The same for a key that fell due at `at_ms`, a moment the clock has already
    // passed (a timed key during a long delay): the trace shows it typed then.
    virtual bool type_keys_at(const std::vector<int>& codes, double at_ms) = 0;
    // What a tap or click at screen pixel (x, y) types: the key of the latest
    // place marked there, Space where the screen marks none, -1 where places
    // are marked but none is under it.
    virtual int tap_key(int x, int y) const = 0;
    virtual bool frame_dirty() const = 0;          // the picture changed since the last present
    // The picture as it stands: 640*480 colour numbers row by row, valid until
    // the program draws again, and the displayed colour of each number
    // (0xFFRRGGBB, the background colour in place of 0), with the background
    // colour (what colour 0 shows) and the moment. Clears the dirty mark.
    // `passed` holds the background states that came and went since the last
    // frame without being shown, oldest first (a blink of the background in
    // no time at all), each with the moment it began: a backend that shows
    // frames at its own pace shows the picture in each of them for a frame,
    // in turn, before it shows `palette` (backends/common/flashes.h decides
    // which of them reach the screen, and traces the frames shown).
    struct Background {
        int colour;   // what colour 0 shows, 0..15
        double t_ms;  // from this virtual moment
    };
    struct Frame {
        const std::uint8_t* colours;
        std::array<std::uint32_t, 16> palette;
        Background background;
        std::vector<Background> passed;
    };
    virtual Frame frame() = 0;
    // Writes the next --snap picture, if the run takes snapshots: the key
    // script's typing (backends/common/key_feeder.h) does, before each
    // untimed key.
    virtual void snapshot() = 0;
    // PrintScreen: the picture as the program drew it, 640 x 480, under the
    // first free nebulark-NNNN.png of the screenshot folder (--screenshots,
    // or the system's pictures folder), never over another file, so that
    // windows sharing the folder each get names of their own. The folder is
    // opened at the first picture and kept: later ones go into that folder,
    // whatever happens to its name. Returns the picture's path; throws
    // std::runtime_error when it cannot be written or no name is free.
    virtual std::string save_screenshot() = 0;
    // The words on the screen for someone who cannot see it, when the run
    // keeps them (RunOptions::live_words): the blocks of lines that fell due
    // since the last call, oldest first (once the words stood still for a
    // moment, and at each key wait; an empty block when nothing readable is
    // left), and the title of the screen they belong to ("" for none).
    struct Words {
        std::string title;
        std::vector<std::vector<std::string>> blocks;
    };
    virtual Words take_words() = 0;
    // The description of the picture on the screen, for a reader who asks
    // for it again; empty when it has none.
    virtual std::string description() const = 0;
    // The user paused the run (`paused`) or let it go on, `real_ms` real
    // milliseconds after the clock started: traced as "pause" or "resume".
    // Nothing else of the run sees it.
    virtual void note_pause(bool paused, double real_ms) = 0;
    [[noreturn]] virtual void finish(int status) = 0;  // end the run now with this exit status
};

class Backend {
public:
    virtual ~Backend() = default;
    // Called after the virtual clock moved (delay, drawing, kbhit steps): keep
    // pace, show a frame when one is due, move typed keys into the queue.
    virtual void advance(Host& host) = 0;
    // The program waits for input: blocked in getch with an empty queue
    // (`blocking`), or a kbhit that found nothing. Returns once a key may be
    // there or, for kbhit, once time has been let pass.
    virtual void wait_input(Host& host, bool blocking) = 0;
    // The run is over (exit, keys run out, time limit): last frame, clean up.
    virtual void end(Host& host, int status) = 0;
};

// ---- The backends a run can have ------------------------------------------------------
std::unique_ptr<Backend> make_headless_backend(const RunOptions& options);
// The window backend, loaded on first use unless the program links it in
// (native/window_module.cpp). Throws std::runtime_error when no window can be
// opened.
std::unique_ptr<Backend> make_sdl_backend(const RunOptions& options);
// The page's canvas, in the browser build (backends/web). A run on it ends
// at its next yield when the page's address names another chapter;
// canvas_chapter_changed() then says so, until the next canvas is made.
std::unique_ptr<Backend> make_canvas_backend(const RunOptions& options);
bool canvas_chapter_changed();

// ---- The window's identity ------------------------------------------------------------
// The application id of the desktop entry, the metainfo and the icons; the
// window's class, so that a dock groups the window with its menu entry.
inline constexpr const char* kApplicationId = "org.nebulark.Nebulark";
// The window's icon: size x size pixels 0xAARRGGBB, row by row. The
// executable hands it over before the window opens; without it the window has
// none.
void set_window_icon(const std::uint32_t* argb, int size);
// What set_window_icon was given (no pixels when it was not called).
struct WindowIcon {
    const std::uint32_t* argb;
    int size;
};
WindowIcon window_icon();

// Ends the process at once from where a run cannot be unwound (a C library's
// callback, another thread, where no Host is at hand): the trace gets what
// has gathered and an exit event with `status`, and the process exits with
// `status`, running no destructors.
[[noreturn]] void end_process_now(int status);

}  // namespace nebulark::platform
