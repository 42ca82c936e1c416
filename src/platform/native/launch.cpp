// launch.cpp - the program's start on the desktop: the command line, then a
// run in the window or, with --headless, without one.
#include <cstdio>
#include <exception>
#include <memory>

#include "run/launch.h"
#include "run/runner.h"

#ifndef NEBULARK_VERSION
#define NEBULARK_VERSION "unknown"
#endif

namespace nebulark::platform {

int launch(int argc, char** argv, void (*program)()) {
    CommandLine cl;
    try {
        cl = parse_command_line(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "nebulark: %s\n%s", e.what(),
                     "usage: nebulark [--headless] [--keys TOKENS | --keys-file FILE] [OPTIONS] (--help lists them)\n");
        return 2;
    }
    if (cl.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("nebulark %s\n", NEBULARK_VERSION);
        return 0;
    }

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
        const int status = run(cl.options, *backend, program);
        std::fflush(stdout);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nebulark: %s\n", e.what());
        return 1;
    }
}

}  // namespace nebulark::platform
