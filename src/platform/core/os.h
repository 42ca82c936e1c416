// SPDX-License-Identifier: MIT
// os.h - the few dealings with the operating system that differ between
// POSIX systems and Windows: opening the key file, telling
// whether two paths name one file, paths as the file system library takes
// them, the process's arguments and its standard streams.
//
// Paths are UTF-8 strings everywhere inside the program. core/os.cpp is the
// POSIX form (Linux, the browser build); windows/os.cpp is the Windows form,
// which converts them to the system's wide strings at the call.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nebulark::platform::os {

// A file opened for reading, as bytes, not inherited by programs this one
// starts; -1 with errno set when it cannot be opened (EISDIR for a folder
// where a system opens none). The outputs are opened by run/safe_open.h.
int open_input(const std::string& path);

// Whether two paths name the same file or folder: by the file itself when
// both exist, otherwise by their absolute forms.
bool same_place(const std::string& a, const std::string& b);

// A path given in UTF-8 as std::filesystem takes it, and such a path back
// as UTF-8.
std::filesystem::path fs_path(const std::string& utf8);
std::string utf8_path(const std::filesystem::path& path);

// Before anything is opened or printed: standard input, output and error are
// open. On POSIX systems those that were closed are opened on /dev/null
// (otherwise the first file or socket opened, the trace or the display's
// connection, would take the free number, and the messages would go into
// it). On Windows they reach the console the program was started from, if
// any (a double-clicked program has none, and opens no console window), and
// carry bytes as they are.
void prepare_streams();
// The program's arguments as UTF-8 strings, argv[0] first.
std::vector<std::string> arguments(int argc, char** argv);
// Before a run: a trace into a pipe that was closed, a display connection
// that broke, or a file that outgrows the size limit (ulimit -f) fails its
// write and is reported, instead of ending the process unseen.
void ignore_write_signals();

// The signals that end a headless run: SIGINT, SIGTERM and SIGHUP on POSIX
// systems; Ctrl+C, Ctrl+Break and the closing of the console on Windows.
// From catch_quit_signals() to release_quit_signals() the first of them makes
// quit_requested() true, and the run ends at its next step; a second one,
// should the run be stuck (a trace into a pipe nobody reads), ends the
// process as the signal would have without us.
void catch_quit_signals();
void release_quit_signals();
bool quit_requested();

// Where PrintScreen saves its pictures unless --screenshot-dir says: the
// working folder, or on Windows the user's Pictures folder.
std::string default_screenshot_folder();

}  // namespace nebulark::platform::os
