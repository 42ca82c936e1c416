// SPDX-License-Identifier: MIT
// system.cpp - the quit signals, the video driver and the X error handler of
// the window backend, and the window manager's check of full screen, on POSIX
// systems (the Windows form is windows/sdl_system.cpp).
#include "backends/sdl/system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "backends/sdl/fullscreen.h"
#include "run/backend.h"

namespace nebulark::platform {

volatile std::sig_atomic_t g_quit_signal = 0;

namespace {

struct sigaction g_previous_int {};
struct sigaction g_previous_term {};
struct sigaction g_previous_hup {};

// How long a quit signal may take to end the run the ordinary way.
constexpr int kQuitGraceMs = 300;
// The watchdog's wake-up: a byte from the signal handler ('q') or from the
// backend when it is done with the watchdog ('s').
int g_watchdog_pipe[2] = {-1, -1};
std::thread g_watchdog;

extern "C" void on_quit_signal(int) {
    g_quit_signal = 1;
    const char quit = 'q';
    if (g_watchdog_pipe[1] >= 0) (void)!::write(g_watchdog_pipe[1], &quit, 1);
}

// The next byte of the pipe, waiting up to `timeout_ms` (-1: for ever); 0 for none.
char next_watchdog_byte(int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd in{g_watchdog_pipe[0], POLLIN, 0};
    for (;;) {
        int left = -1;
        if (timeout_ms >= 0) {
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            left = static_cast<int>(std::max<long long>(0, rest.count()));
        }
        const int ready = ::poll(&in, 1, left);
        if (ready > 0) {
            char byte = 0;
            if (::read(g_watchdog_pipe[0], &byte, 1) == 1) return byte;
        } else if (ready == 0 || errno != EINTR) {
            return 0;
        }
    }
}

// Sleeps until a quit signal; then wakes the event wait with a quit event
// and, unless the backend stops it within kQuitGraceMs, ends the process.
void watch() {
    if (next_watchdog_byte(-1) != 'q') return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    for (;;) {
        const char byte = next_watchdog_byte(kQuitGraceMs);
        if (byte == 's') return;
        if (byte == 0) end_process_now(0);
    }
}

// Xlib's error record, as its ABI has it.
struct XErrorRecord {
    int type;
    void* display;
    unsigned long resource;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
using XErrorHandler = int (*)(void*, XErrorRecord*);

volatile std::sig_atomic_t g_window_closing = 0;  // late answers are expected from here on
bool g_x_error_told = false;

// The connection to the X server is gone; Xlib cannot go on after this call.
extern "C" int on_x_connection_lost(void*) {
    std::fprintf(stderr, "nebulark: the connection to the display was lost\n");
    end_process_now(1);
}

// The process's Xlib, the one SDL loads too; nullptr without Xlib (another
// window system), where there is nothing to put in place. Xlib stays loaded:
// the handlers are called to the end of the process.
void* process_xlib() {
    if (!std::getenv("DISPLAY")) return nullptr;
    return dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
}

// An error while the window is up is told once; none ends the process.
extern "C" int on_x_error(void*, XErrorRecord* error) {
    if (!g_window_closing && !g_x_error_told) {
        g_x_error_told = true;
        std::fprintf(stderr, "nebulark: the X server refused a request (error %d, request %d); going on\n",
                     error->error_code, error->request_code);
    }
    return 0;
}

}  // namespace

// ---- The video driver --------------------------------------------------------------
void prepare_video() {
    // The window's class (X11) and app id (Wayland) name the desktop entry.
    setenv("SDL_VIDEO_X11_WMCLASS", kApplicationId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId, 0);
    // Wayland cannot be reached without a runtime directory, and probing it
    // anyway prints a stray line of its own before our message.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("XDG_RUNTIME_DIR")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
}

// ---- Signals ---------------------------------------------------------------------
void install_signal_handlers() {
    if (::pipe2(g_watchdog_pipe, O_CLOEXEC) == 0) {
        ::fcntl(g_watchdog_pipe[1], F_SETFL, O_NONBLOCK);
        // The watchdog takes no quit signals: they go to the program's own
        // thread, where one breaks off the event wait's poll of the display.
        sigset_t quit_signals, previous;
        sigemptyset(&quit_signals);
        sigaddset(&quit_signals, SIGINT);
        sigaddset(&quit_signals, SIGTERM);
        sigaddset(&quit_signals, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &quit_signals, &previous);
        g_watchdog = std::thread(&watch);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = &on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previous_int);
    sigaction(SIGTERM, &action, &g_previous_term);
    // A hangup (the terminal that started the window closed) ends it the same
    // way, unless it was ignored from the start (nohup).
    sigaction(SIGHUP, &action, &g_previous_hup);
    if (g_previous_hup.sa_handler == SIG_IGN) sigaction(SIGHUP, &g_previous_hup, nullptr);
}

void restore_signal_handlers() {
    sigaction(SIGINT, &g_previous_int, nullptr);
    sigaction(SIGTERM, &g_previous_term, nullptr);
    sigaction(SIGHUP, &g_previous_hup, nullptr);
}

void stop_watchdog() {
    if (!g_watchdog.joinable()) return;
    const char stop = 's';
    (void)!::write(g_watchdog_pipe[1], &stop, 1);
    g_watchdog.join();
    for (int& fd : g_watchdog_pipe) ::close(std::exchange(fd, -1));
}

// ---- X errors --------------------------------------------------------------------
void install_x_error_handler() {
    void* xlib = process_xlib();
    if (!xlib) return;
    auto set_handler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    if (set_handler) set_handler(&on_x_error);
}

void install_x_connection_handler() {
    void* xlib = process_xlib();
    if (!xlib) return;
    using IOErrorHandler = int (*)(void*);
    auto set_handler = reinterpret_cast<IOErrorHandler (*)(IOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set_handler) set_handler(&on_x_connection_lost);
}

void expect_late_x_errors() { g_window_closing = 1; }

// ---- The window manager ------------------------------------------------------------
namespace {

// The few Xlib calls of the window manager's check asked for, from the process's Xlib (SDL's own); loaded
// once, and none when there is no Xlib.
struct Xlib {
    using Atom = unsigned long;
    Atom (*intern_atom)(void*, const char*, int) = nullptr;
    int (*get_property)(void*, unsigned long, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                        unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;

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
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    const Xlib& x = Xlib::get();
    if (!x.intern_atom || !x.get_property || !x.free) return true;
    void* display = info.info.x11.display;
    const Xlib::Atom check = x.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", 1);
    if (check == 0) return false;  // never set on this display
    constexpr Xlib::Atom kWindowType = 33;  // XA_WINDOW
    Xlib::Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = x.get_property(display, DefaultRootWindow(static_cast<Display*>(display)), check, 0, 1, 0,
                                      kWindowType, &type, &format, &items, &after, &data);
    if (data) x.free(data);
    return status == 0 && items > 0;
}

}  // namespace nebulark::platform
