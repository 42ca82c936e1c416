// system.h - the window backend's dealings with the process: the quit signals
// and the X server's late errors.
//
// The way out. Closing the window, Ctrl+Q, SIGINT and SIGTERM end the run with
// status 0 wherever the program is. SDL's own signal handlers are off: they
// push an event from inside the signal, which takes SDL's locks and talks to
// the X server. Ours raises a flag, which advance() checks on every call, and
// writes a byte into a pipe; a watcher thread that waits on the pipe pushes
// the quit event, which ends the event wait at once. So a program waiting for
// a key sleeps until an event comes; the event waits still look at the flag
// every kIdleWaitMs, for a display that has stopped answering and so cannot
// pass the quit event on.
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

// Set by SIGINT and SIGTERM once their handlers are in place.
extern volatile std::sig_atomic_t g_quit_signal;
inline bool quit_signalled() { return g_quit_signal != 0; }

// Once SDL has started (the watcher pushes SDL events), and before it quits.
void install_signal_handlers();
void restore_signal_handlers();  // the handlers that were there before; again is harmless

// Before SDL starts: errors the X server sends are told once and end nothing.
void install_x_error_handler();
// The window is closing: late answers of the X server are expected from here on.
void expect_late_x_errors();

}  // namespace nebulark::platform
