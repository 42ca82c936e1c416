// SPDX-License-Identifier: MIT
// fullscreen.cpp - full screen for the window, with or without a window
// manager.
#include "backends/sdl/fullscreen.h"

namespace nebulark::platform {

// Moves the window in and out of full screen by one of two routes, with by_hand_ remembering the
// manual one so that leaving undoes the route that was taken.
bool FullScreen::on(SDL_Window* window) const {
    return by_hand_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void FullScreen::set(SDL_Window* window, bool full) {
    // Without this, a second request for full screen by hand would save the display's bounds over
    // windowed_.
    if (full == on(window)) return;
    if (!full) {
        if (by_hand_) {
            by_hand_ = false;
            SDL_SetWindowBordered(window, SDL_TRUE);
            SDL_SetWindowSize(window, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
        } else {
            SDL_SetWindowFullscreen(window, 0);
        }
        return;
    }
    if (has_window_manager(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect display{};
    // Failing here leaves by_hand_ false and the window untouched, so a later call can try again.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
    by_hand_ = true;
    // Saved before the border, place and size change below, or leaving would restore the full
    // screen geometry.
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    SDL_RaiseWindow(window);
}

}  // namespace nebulark::platform
