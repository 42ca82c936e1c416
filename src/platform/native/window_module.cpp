// SPDX-License-Identifier: MIT
// window_module.cpp - opening the window backend, which lives in a module of
// its own.
//
// The window backend and SDL with it (some fifty shared libraries) are loaded
// only when a window is opened: a headless run, --help and --version start
// as a bare process. The module, nebulark-window.so, is looked up beside the
// executable (the build folder) and then in the folder it is installed to,
// relative to the executable, so an installed tree may move as a whole. Its
// code calls into the executable, which exports its symbols for it.
//
// A program that links the window code in itself (the tests, the benchmarks)
// uses that copy and loads nothing.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/quoted.h"
#include "run/backend.h"

#ifndef NEBULARK_WINDOW_MODULE_DIR
#define NEBULARK_WINDOW_MODULE_DIR "."
#endif

// The module's entry point (sdl.cpp); null unless the window code is linked in.
extern "C" nebulark::platform::Backend* nebulark_window_backend(const nebulark::platform::RunOptions* options)
    __attribute__((weak));

namespace nebulark::platform {

namespace {

constexpr const char* kModuleName = "nebulark-window.so";
constexpr const char* kEntryPoint = "nebulark_window_backend";
using Entry = Backend* (*)(const RunOptions*);

// The folder of the running executable, with its trailing slash; empty when
// the system does not say.
std::string executable_folder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

// Loads the module once and returns its entry point. Throws with what went
// wrong at the last place tried.
Entry load_module() {
    static Entry entry = nullptr;
    if (entry) return entry;
    const std::string folder = executable_folder();
    std::string error = "cannot find the executable's folder";
    for (const std::string& dir : {folder, folder + NEBULARK_WINDOW_MODULE_DIR "/"}) {
        if (folder.empty()) break;
        const std::string path = dir + kModuleName;
        if (access(path.c_str(), F_OK) != 0) {
            error = "the window module " + quoted(path, 256) + " is missing";
            continue;
        }
        // The module stays loaded to the end of the process: handlers of its
        // own (signals, X errors) may be called as late as that.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // The loader's reason, without the path it starts with (quoted here).
            const char* said = dlerror();
            std::string why = said ? said : "";
            if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
            throw std::runtime_error("cannot load the window module " + quoted(path, 256) + ": " + why);
        }
        entry = reinterpret_cast<Entry>(dlsym(module, kEntryPoint));
        if (!entry) throw std::runtime_error("the window module " + quoted(path, 256) + " has no " + kEntryPoint);
        return entry;
    }
    throw std::runtime_error(error);
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const RunOptions& options) {
    const Entry entry = nebulark_window_backend ? &nebulark_window_backend : load_module();
    return std::unique_ptr<Backend>(entry(&options));
}

}  // namespace nebulark::platform
