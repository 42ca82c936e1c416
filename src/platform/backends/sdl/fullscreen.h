// SPDX-License-Identifier: MIT
// fullscreen.h - full screen for the window, with or without a window
// manager.
//
// SDL asks the window manager for full screen. On an X display without one
// (a kiosk, a bare Xvfb) nobody answers: the window keeps its size and place
// while SDL hands out a surface of the display's size, so the picture comes
// out offset and cut. There the window is made full screen by hand instead:
// without its border, moved to the display's corner and sized to the display;
// and back to its own border, place and size on the way out.
#pragma once

#include <SDL.h>

namespace nebulark::platform {

class FullScreen {
public:
    // Whether the window shows full screen now, either way.
    bool on(SDL_Window* window) const;
    // Full screen on or off.
    void set(SDL_Window* window, bool full);

private:
    bool by_hand_ = false;  // full screen made without the window manager
    SDL_Rect windowed_{};   // the window's place and size before that
};

// True when the window's X display has a window manager running, or the
// window is not on X at all.
bool has_window_manager(SDL_Window* window);

}  // namespace nebulark::platform
