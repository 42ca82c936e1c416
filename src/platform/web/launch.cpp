// SPDX-License-Identifier: MIT
// launch.cpp - the program's start in the browser: the run on the page's
// canvas (backends/web), the chapter the page's address names, and a start
// again from the page's button.
//
// The browser has no command line: the run has the default options, the page
// asks for the trace (its address ends in ?trace, or ?trace=draw for the
// drawing calls and the frames shown as well) to watch the run, and an address
// ending in #NAME starts at that chapter, as does a new #NAME while it runs.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "run/launch.h"
#include "run/runner.h"

// The page's side, in backends/web/canvas.js.
extern "C" {
int nebulark_js_tracing();  // 0 no trace, 1 the trace, 2 with the drawing calls
void nebulark_js_trace(const char* line, int length);
int nebulark_js_chapter(char* name, int size);  // the address's #NAME; its length, 0 without
void nebulark_js_chapters(const char* names);   // the chapters, ", " between them
void nebulark_js_no_chapter(const char* name);  // the address names no chapter
}

namespace nebulark::platform {

namespace {

// The presentation the page runs, kept for a start again (nebulark_restart).
Presentation g_presentation;

// The address's #NAME picks the chapter (the page hands it over in lower case,
// without blanks around it); a name that is no chapter is said on the page,
// with the chapters, and the presentation starts from its beginning.
void (*program_for_address(const Presentation& presentation))() {
    char name[64] = {};
    const int length = nebulark_js_chapter(name, sizeof name);
    if (length <= 0) return presentation.program;
    const std::string_view wanted(name, static_cast<std::size_t>(length));
    if (const Chapter* chapter = find_chapter(presentation.chapters, wanted)) return chapter->program;
    nebulark_js_no_chapter(name);
    return presentation.program;
}

}  // namespace

// The page says the words of each screen in its live region and names the
// screen running in its title: the run keeps them for the backend.
int launch(int, char**, const Presentation& presentation) {
    g_presentation = presentation;
    RunOptions options;
    options.trace_draw = nebulark_js_tracing() == 2;
    options.live_words = true;
    options.titles = presentation.titles;
    options.descriptions = presentation.descriptions;
    if (nebulark_js_tracing()) {
        options.trace_lines = [](std::string_view line) {
            nebulark_js_trace(line.data(), static_cast<int>(line.size()));
        };
    }
    try {
        int status = 0;
        do {
            const std::unique_ptr<Backend> backend = make_canvas_backend(options);
            nebulark_js_chapters(chapter_names(presentation.chapters).c_str());
            status = run(options, *backend, program_for_address(presentation));
        } while (canvas_chapter_changed());
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nebulark: %s\n", e.what());
        return 1;
    }
}

}  // namespace nebulark::platform

// The page's button to start again once a run has ended: the same run anew,
// without loading the page again.
extern "C" EMSCRIPTEN_KEEPALIVE int nebulark_restart() {
    using namespace nebulark::platform;
    const Presentation presentation = g_presentation;
    return presentation.program ? launch(0, nullptr, presentation) : 1;
}
