// system.cpp - the quit signals and the X error handler of the window backend.
#include "backends/sdl/system.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace nebulark::platform {

volatile std::sig_atomic_t g_quit_signal = 0;

namespace {

struct sigaction g_previous_int {};
struct sigaction g_previous_term {};

int g_wake_pipe[2] = {-1, -1};  // the handler writes, the watcher reads
std::thread g_watcher;
bool g_handlers_installed = false;
constexpr char kQuitByte = 'q', kStopByte = 's';

extern "C" void on_quit_signal(int) {
    g_quit_signal = 1;
    const int saved = errno;
    if (g_wake_pipe[1] >= 0) [[maybe_unused]] const ssize_t n = write(g_wake_pipe[1], &kQuitByte, 1);
    errno = saved;
}

// Turns each byte of the pipe into a quit event until it reads the stop byte.
void watch_signals(int fd) {
    for (;;) {
        char byte = 0;
        const ssize_t n = read(fd, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1 || byte != kQuitByte) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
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
// Without a pipe the flag alone ends the run, at the next wake of a wait.
void install_signal_handlers() {
    g_handlers_installed = true;
    if (pipe2(g_wake_pipe, O_CLOEXEC) == 0) {
        fcntl(g_wake_pipe[1], F_SETFL, O_NONBLOCK);  // the handler never blocks
        // The watcher takes no signals: they go to the program's own thread.
        sigset_t quit_signals, previous;
        sigemptyset(&quit_signals);
        sigaddset(&quit_signals, SIGINT);
        sigaddset(&quit_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &quit_signals, &previous);
        g_watcher = std::thread(watch_signals, g_wake_pipe[0]);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = &on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previous_int);
    sigaction(SIGTERM, &action, &g_previous_term);
}

void restore_signal_handlers() {
    if (!g_handlers_installed) return;
    g_handlers_installed = false;
    sigaction(SIGINT, &g_previous_int, nullptr);
    sigaction(SIGTERM, &g_previous_term, nullptr);
    if (g_wake_pipe[1] < 0) return;
    const int write_end = g_wake_pipe[1];
    g_wake_pipe[1] = -1;
    [[maybe_unused]] const ssize_t n = write(write_end, &kStopByte, 1);
    if (g_watcher.joinable()) g_watcher.join();
    close(write_end);
    close(g_wake_pipe[0]);
    g_wake_pipe[0] = -1;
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
