// SPDX-License-Identifier: MIT
// sdl_system.cpp - the Windows form of backends/sdl/system.h. The quit
// signals are the console's: Ctrl+C, Ctrl+Break and the closing of the
// console the program was started from. Windows calls their handler on a
// thread of its own, which raises the flag, wakes the event wait with a quit
// event, and ends the process should the run not have ended a moment later
// (a console being closed would end it anyway, without the trace's last
// lines). There is no X server, and SDL chooses the video driver and makes
// full screen itself.
#include <windows.h>

#include <SDL.h>

#include <atomic>

#include "backends/sdl/fullscreen.h"
#include "backends/sdl/system.h"
#include "run/backend.h"

namespace nebulark::platform {

volatile std::sig_atomic_t g_quit_signal = 0;

namespace {

// How long a quit signal may take to end the run the ordinary way.
constexpr DWORD kQuitGraceMs = 300;
std::atomic<bool> g_window_open{false};

BOOL WINAPI on_console_quit(DWORD) {
    g_quit_signal = 1;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Sleep(kQuitGraceMs);
    if (g_window_open) end_process_now(0);
    return TRUE;
}

}  // namespace

void prepare_video() {}

void install_signal_handlers() {
    g_window_open = true;
    SetConsoleCtrlHandler(&on_console_quit, TRUE);
}

void restore_signal_handlers() { SetConsoleCtrlHandler(&on_console_quit, FALSE); }

void stop_watchdog() { g_window_open = false; }

void install_x_error_handler() {}
void install_x_connection_handler() {}
void expect_late_x_errors() {}

bool has_window_manager(SDL_Window*) { return true; }

}  // namespace nebulark::platform
