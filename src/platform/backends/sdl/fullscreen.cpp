// SPDX-License-Identifier: MIT
// fullscreen.cpp - full screen for the window, with or without a window
// manager.
#include "backends/sdl/fullscreen.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace nebulark::platform {

namespace {

// The few Xlib calls asked for, from the process's Xlib (SDL's own); loaded
// once, and none when there is no Xlib.
struct Xlib {
    using Atom = unsigned long;
    Atom (*intern_atom)(void*, const char*, int) = nullptr;
    int (*get_property)(void*, unsigned long, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                        unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;

    // The library handle is never closed, so the pointers stay valid for the rest of the process.
    // A missing library or symbol leaves its pointer null, which callers must check.
    static const Xlib& get() {
        static const Xlib xlib = [] {
            Xlib x;
            void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (!lib) return x;
            x.intern_atom = reinterpret_cast<decltype(x.intern_atom)>(dlsym(lib, "XInternAtom"));
            x.get_property = reinterpret_cast<decltype(x.get_property)>(dlsym(lib, "XGetWindowProperty"));
            x.free = reinterpret_cast<decltype(x.free)>(dlsym(lib, "XFree"));
            return x;
        }();
        return xlib;
    }
};

}  // namespace

// A running window manager of today's desktops names its check window in the
// root window's _NET_SUPPORTING_WM_CHECK.
bool has_window_manager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A failed query counts as having a window manager, as does an incomplete Xlib below, so set()
    // then leaves full screen to SDL.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    const Xlib& x = Xlib::get();
    if (!x.intern_atom || !x.get_property || !x.free) return true;
    void* display = info.info.x11.display;
    // The last argument, 1, looks the atom up without creating it, so an unknown name gives 0.
    const Xlib::Atom check = x.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", 1);
    if (check == 0) return false;  // never set on this display
    constexpr Xlib::Atom kWindowType = 33;  // XA_WINDOW
    Xlib::Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit unit is enough to show that the property holds a window. A missing property or
    // one of another type still returns status 0, but with no items.
    const int status = x.get_property(display, DefaultRootWindow(static_cast<Display*>(display)), check, 0, 1, 0,
                                      kWindowType, &type, &format, &items, &after, &data);
    if (data) x.free(data);
    return status == 0 && items > 0;
}

bool FullScreen::on(SDL_Window* window) const {
    return by_hand_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void FullScreen::set(SDL_Window* window, bool full) {
    // Repeating a request must stop here: a second pass by hand would save the full-screen bounds
    // over windowed_.
    if (full == on(window)) return;
    if (!full) {
        // The way out follows how full screen was entered, without asking again about a window
        // manager.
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
    // On failure nothing has changed yet and by_hand_ is still false, so a later call can try
    // again.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
    by_hand_ = true;
    // Place and size are read before the window is altered, since they are what leaving restores.
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    // The corner need not be 0,0: a display to the right of a 1920-wide one can start at x = 1920.
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    SDL_RaiseWindow(window);
}

}  // namespace nebulark::platform
