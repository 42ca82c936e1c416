// SPDX-License-Identifier: MIT
// renderer.h - how the window backend picks its way of showing frames.
//
// Without a GPU, SDL's GL renderers run on a software rasteriser and
// cost most of a core at 60 frames per second. So an accelerated renderer is
// tried only where a GPU device exists and kept only when its GL is not a
// software one. Otherwise the picture is scaled straight into the window's
// surface, and of each frame only the areas that changed are scaled,
// converted and sent to the display (SurfacePicture); an accelerated renderer
// gets only the changed areas into its texture. NEBULARK_RENDERER=software or
// =accelerated forces the choice, SDL_RENDER_DRIVER leaves it to SDL, and
// NEBULARK_SHOW_RENDERER=1 prints the one in use.
#pragma once

#include <SDL.h>

#include <string>

#include "run/backend.h"

namespace nebulark::platform {

// The window's starting size: as large as fits 90% of the usable desktop with
// the picture's shape (fit), or the largest whole factor that does (integer);
// never below the picture's own size.
SDL_Point starting_size(const SDL_Rect& usable, ScaleMode mode);

bool is_gl_renderer(const SDL_RendererInfo& info);
// The GL_RENDERER string of the renderer's context (current after creation).
std::string gl_renderer_name();
// A GL that runs on the processor (llvmpipe and its kin).
bool is_software_gl(const std::string& name);
// Linux and the BSDs show a GPU as a DRM render node. Where the window system
// is one of theirs and there is no such node, every GL is a software
// rasteriser, not worth loading to find that out.
bool lacks_gpu_device();

}  // namespace nebulark::platform
