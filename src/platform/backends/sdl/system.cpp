// system.cpp - the quit signals and the X error handler of the window backend.
#include "backends/sdl/system.h"

#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace nebulark::platform {

volatile std::sig_atomic_t g_quit_signal = 0;

namespace {

struct sigaction g_previous_int {};
struct sigaction g_previous_term {};

extern "C" void on_quit_signal(int) { g_quit_signal = 1; }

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

// ---- Signals ---------------------------------------------------------------------
void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = &on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previous_int);
    sigaction(SIGTERM, &action, &g_previous_term);
}

void restore_signal_handlers() {
    sigaction(SIGINT, &g_previous_int, nullptr);
    sigaction(SIGTERM, &g_previous_term, nullptr);
}

// ---- X errors --------------------------------------------------------------------
// Puts on_x_error in place in the process's Xlib, the one SDL loads too.
// Without Xlib (another window system) there is nothing to do.
void install_x_error_handler() {
    if (!std::getenv("DISPLAY")) return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib) return;
    auto set_handler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    if (set_handler) set_handler(&on_x_error);
    // Xlib stays loaded: the handler is called to the end of the process.
}

void expect_late_x_errors() { g_window_closing = 1; }

}  // namespace nebulark::platform
