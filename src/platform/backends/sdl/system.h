// SPDX-License-Identifier: MIT
// system.h - the window backend's dealings with the process and the system:
// the quit signals, the video driver and the X server's late errors. The
// POSIX form is system.cpp; on Windows, where the console's Ctrl+C and its
// closing are the quit signals and there is no X server, windows/sdl_system.cpp.
//
// The way out. Closing the window, Ctrl+Q, SIGINT and SIGTERM end the run with
// status 0 wherever the program is. SDL's own signal handlers are off: they
// push an event from inside the signal, which takes SDL's locks and talks to
// the X server. Ours raises a flag, which advance() checks on every call, and
// wakes a thread of ours (the watchdog), which pushes the quit event: that
// ends the event wait at once, so a program waiting for a key sleeps until an
// event comes (the waits still look at the flag every kIdleWaitMs). A program
// stuck in a call to an X server that does not answer (a stopped server) sees
// neither: the watchdog ends the process a moment after the signal should the
// run not have ended by then.
//
// An X server that goes away (killed, its connection broken) is told in one
// line of ours; the trace gets what has gathered and an exit event, and the
// process ends with status 1. Xlib would print its own message instead and
// end the process with everything since the last key wait lost.
//
// The X server may answer a request after its window is gone: SDL wakes its
// own event wait with a message to the window, and when the window is closed
// during that wait, the message can reach the server after the window was
// destroyed. Xlib's default error handler ends the process with status 1 when
// such a late error is read, as late as the closing of the connection. A
// handler of ours, in place before SDL starts (SDL passes on to it the errors
// it does not expect), ignores them instead.
#pragma once

#include <csignal>

namespace nebulark::platform {

// Before SDL starts: the window's class and the video drivers SDL may try
// (on Windows SDL chooses).
void prepare_video();

// Set by SIGINT and SIGTERM once their handlers are in place.
extern volatile std::sig_atomic_t g_quit_signal;
inline bool quit_signalled() { return g_quit_signal != 0; }

// The handlers, and the watchdog that waits for them.
void install_signal_handlers();
void restore_signal_handlers();  // the handlers that were there before
void stop_watchdog();            // once the window is closed

// Before SDL starts: errors the X server sends are told once and end nothing.
void install_x_error_handler();
// Once SDL has set up its own: the loss of the X server's connection is told
// in one line and ends the process with status 1.
void install_x_connection_handler();
// The window is closing: late answers of the X server are expected from here on.
void expect_late_x_errors();

}  // namespace nebulark::platform
