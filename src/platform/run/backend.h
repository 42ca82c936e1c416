// SPDX-License-Identifier: MIT
// backend.h - what a backend does for the portable layer, and what it may ask of it.
//
// The portable layer owns the pixels, the palette, the key queue and the
// virtual clock. A backend shows frames, turns its input into key codes and
// keeps virtual time in step with real time (or, headless, decides when the
// scripted keys are typed). Backends never draw.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace nebulark::platform {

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

}  // namespace nebulark::platform
