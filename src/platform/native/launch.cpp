// SPDX-License-Identifier: MIT
// launch.cpp - the program's start on the desktop: the command line, then a
// run in the window or, with --headless, without one.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "run/launch.h"
#include "run/runner.h"

#ifndef NEBULARK_VERSION
#define NEBULARK_VERSION "unknown"
#endif

namespace nebulark::platform {

namespace {

// Standard output written whole, or a message and status 1 (a full disk, a
// closed terminal).
int finish_output(const char* what) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "nebulark: cannot write the %s: %s\n", what, std::strerror(errno));
    return 1;
}

}  // namespace

int launch(int argc, char** argv, const Presentation& presentation) {
    CommandLine cl;
    try {
        cl = parse_command_line(argc, argv, presentation.chapters);
    } catch (const UnknownChapter& e) {
        std::fprintf(stderr, "nebulark: %s\n", e.what());
        return 2;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "nebulark: %s\n%s", e.what(), short_usage().c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(usage_text(presentation.chapters).c_str(), stdout);
        return finish_output("help text");
    }
    if (cl.version) {
        std::printf("nebulark %s\n", NEBULARK_VERSION);
        return finish_output("version");
    }
    // A trace into a pipe that was closed, or a display connection that broke,
    // fails its write and is reported, instead of ending the process unseen.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<Backend> backend;
    if (cl.options.headless) {
        backend = make_headless_backend(cl.options);
    } else {
        try {
            backend = make_sdl_backend(cl.options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "nebulark: no window could be opened (%s); --headless runs without one\n",
                         e.what());
            return 1;
        }
    }
    try {
        const int status = run(cl.options, *backend, cl.start ? cl.start->program : presentation.program);
        std::fflush(stdout);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nebulark: %s\n", e.what());
        return 1;
    }
}

}  // namespace nebulark::platform
