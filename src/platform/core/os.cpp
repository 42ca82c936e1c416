// SPDX-License-Identifier: MIT
// os.cpp - the POSIX form of os.h.
#include "core/os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace nebulark::platform::os {

// Wraps the operating system calls that open input, compare paths, fill closed standard streams
// and watch for quit signals. The signal calls form a pair: catch_quit_signals() saves the old
// actions in g_previous and release_quit_signals() puts them back. In between, the first signal
// only sets g_quit_signal, which quit_requested() polls.
int open_input(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

bool same_place(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    // stat() follows symbolic links, so a link and its target count as the same place; device and
    // inode together identify a file.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    std::error_code ea, eb;
    // Resolves the part that exists and normalizes the rest, so a file not yet created can still
    // be compared.
    const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

std::filesystem::path fs_path(const std::string& utf8) { return utf8; }

std::string utf8_path(const std::filesystem::path& path) { return path.string(); }

void prepare_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number: this one, as the ones below it are open.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) ::_exit(1);
    }
}

std::vector<std::string> arguments(int argc, char** argv) { return {argv, argv + argc}; }

void ignore_write_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kQuitSignals)] {};
volatile std::sig_atomic_t g_quit_signal = 0;

extern "C" void on_headless_quit_signal(int signal) {
    // A second signal restores the default action and is raised again; it stays blocked while this
    // handler runs, so it takes effect on return.
    if (g_quit_signal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_quit_signal = signal;
}

}  // namespace

void catch_quit_signals() {
    g_quit_signal = 0;
    // The flags stay zero, without SA_RESTART, so a blocking call can return with EINTR.
    struct sigaction action {};
    action.sa_handler = &on_headless_quit_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) {
        sigaction(kQuitSignals[i], &action, &g_previous[i]);
        // A hangup ignored from the start (nohup) stays ignored.
        if (kQuitSignals[i] == SIGHUP && g_previous[i].sa_handler == SIG_IGN) sigaction(SIGHUP, &g_previous[i], nullptr);
    }
}

void release_quit_signals() {
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) sigaction(kQuitSignals[i], &g_previous[i], nullptr);
}

bool quit_requested() { return g_quit_signal != 0; }

std::string default_screenshot_folder() { return "."; }

}  // namespace nebulark::platform::os
