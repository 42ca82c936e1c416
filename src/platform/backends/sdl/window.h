// SPDX-License-Identifier: MIT
// window.h - the window backend's window and the way its frames reach the
// screen: an accelerated renderer's texture, brought up to date where the
// picture changed, or without a GPU the window's own surface, into which only
// the changed areas are scaled and sent (the choice: renderer.h); its full
// screen, and where a click lands on the picture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/fullscreen.h"
#include "backends/sdl/present.h"
#include "backends/sdl/surface.h"
#include "run/backend.h"
#include "screen.h"

namespace nebulark::platform {

class Window {
public:
    // Opens the window at `scale` (0 picks a size from the desktop), full
    // screen when asked, with set_window_icon's icon; `mode` says how the
    // picture fills it. Throws std::runtime_error when it cannot. SDL's video
    // is started.
    Window(int scale, bool fullscreen, ScaleMode mode);
    ~Window() { close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the frame: of a frame that changed, only the changed areas; an
    // unchanged frame is shown again only when the window needs it.
    void show(const Host::Frame& frame);
    bool needs_repaint() const { return repaint_; }
    void repaint() { repaint_ = true; }  // exposed, resized, shown again
    void texture_lost() {                // the renderer lost what it held
        repaint_ = true;
        texture_lost_ = true;
    }
    void toggle_fullscreen();
    // The title says whether the run is paused.
    void show_paused(bool paused);
    // The picture pixel under window point (x, y) (window points may be fewer
    // than the pixels drawn on a high-density screen); false off the picture.
    bool picture_at(int x, int y, int& picture_x, int& picture_y) const;

private:
    void open(int scale, bool fullscreen);
    void set_icon();  // set_window_icon's picture, when there is one
    void close();
    bool show_with_renderer(const Host::Frame& frame);
    SDL_Texture* enlarged(const Rect& place);

    ScaleMode mode_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* enlarged_ = nullptr;  // the picture enlarged by a whole factor, for filtering on
    int enlarged_factor_ = 0;
    FullScreen full_screen_;
    std::optional<SurfacePicture> surface_;  // without a renderer: the window's own surface
    std::string renderer_name_;
    // With a renderer: the picture in 32 bits, kept up to date area by area
    // and copied into the texture where it changed.
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(SCREEN_WIDTH * SCREEN_HEIGHT);
    WindowPicture texture_picture_;
    bool texture_lost_ = true;  // the texture must be filled again as a whole
    bool repaint_ = true;       // the window needs the last frame again
};

}  // namespace nebulark::platform
