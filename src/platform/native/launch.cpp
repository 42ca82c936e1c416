// SPDX-License-Identifier: MIT
// launch.cpp - the program's start on the desktop: the command line, then a
// run in the window or, with --headless, without one.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "run/launch.h"
#include "core/os.h"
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

constexpr const char* kOutOfMemory = "nebulark: out of memory\n";

// Memory that ran out where no handler of ours can take it (a destructor,
// another thread) ends the run as it does everywhere else: one line, status 1.
std::terminate_handler g_previous_terminate = nullptr;
[[noreturn]] void on_terminate() {
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            (void)!::write(2, kOutOfMemory, std::strlen(kOutOfMemory));
            ::_exit(1);
        } catch (...) {
        }
    }
    if (g_previous_terminate) g_previous_terminate();
    std::abort();
}

}  // namespace

int launch(int argc, char** argv, const Presentation& presentation) {
    os::prepare_streams();
    g_previous_terminate = std::set_terminate(&on_terminate);
    std::vector<std::string> arguments = os::arguments(argc, argv);
    std::vector<char*> args;
    for (std::string& a : arguments) args.push_back(a.data());
    args.push_back(nullptr);
    CommandLine cl;
    try {
        cl = parse_command_line(static_cast<int>(arguments.size()), args.data(), presentation.chapters);
    } catch (const std::bad_alloc&) {
        std::fputs(kOutOfMemory, stderr);
        return 1;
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
    os::ignore_write_signals();

    std::unique_ptr<Backend> backend;
    if (cl.options.headless) {
        try {
            backend = make_headless_backend(cl.options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "nebulark: %s\n", e.what());  // a clip that cannot be written
            return 1;
        }
    } else {
        try {
            backend = make_sdl_backend(cl.options);
        } catch (const std::bad_alloc&) {
            std::fputs(kOutOfMemory, stderr);
            return 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "nebulark: no window could be opened (%s); --headless runs without one\n",
                         e.what());
            return 1;
        }
    }
    try {
        cl.options.titles = presentation.titles;
        cl.options.descriptions = presentation.descriptions;
        const int status = run(cl.options, *backend, cl.start ? cl.start->program : presentation.program);
        std::fflush(stdout);
        return status;
    } catch (const std::bad_alloc&) {
        std::fputs(kOutOfMemory, stderr);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nebulark: %s\n", e.what());
        return 1;
    }
}

}  // namespace nebulark::platform
