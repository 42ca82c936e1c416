// SPDX-License-Identifier: MIT
// window.cpp - opening the window with its renderer and icon, showing frames
// in it, full screen and closing.
#include "backends/sdl/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "backends/common/fit.h"
#include "backends/sdl/renderer.h"
#include "run/backend.h"

namespace nebulark::platform {

namespace {

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

Window::Window(int scale, bool fullscreen, ScaleMode mode) : mode_(mode) {
    try {
        open(scale, fullscreen);
    } catch (...) {
        close();
        throw;
    }
}

void Window::show_paused(bool paused) {
    SDL_SetWindowTitle(window_, paused ? "THE NEBULARK (paused: Pause or any key goes on)" : "THE NEBULARK");
}

void Window::open(int scale_option, bool fullscreen) {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    const SDL_Point size = scale_option > 0 ? SDL_Point{SCREEN_WIDTH * scale_option, SCREEN_HEIGHT * scale_option}
                                            : starting_size(usable, mode_);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;

    auto create = [&] {
        window_ = SDL_CreateWindow("THE NEBULARK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.x, size.y, flags);
        if (!window_) throw std::runtime_error(sdl_error("cannot create the window"));
    };
    create();

    const char* forced = std::getenv("NEBULARK_RENDERER");
    const std::string choice = forced ? forced : "";
    const bool sdl_decides = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (choice == "accelerated" || sdl_decides || (choice != "software" && !lacks_gpu_device())) {
        renderer_ = SDL_CreateRenderer(window_, -1, sdl_decides ? 0 : SDL_RENDERER_ACCELERATED);
        if (renderer_ && choice != "accelerated" && !sdl_decides) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer_, &info);
            if (is_gl_renderer(info) && is_software_gl(gl_renderer_name())) {
                // A GL context leaves its mark on the window; the software
                // renderer gets a fresh one.
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
                SDL_DestroyWindow(window_);
                window_ = nullptr;
                create();
            }
        }
    }
    if (!renderer_ && SurfacePicture::available(window_)) {
        surface_.emplace(window_, mode_);
        renderer_name_ = std::string("software, into the window surface (") + SDL_GetCurrentVideoDriver() + ")";
    } else {
        // A window without a surface of its own gets whatever renderer SDL has.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) throw std::runtime_error(sdl_error("cannot create a renderer"));
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        renderer_name_ = info.name;
        if (is_gl_renderer(info)) renderer_name_ += " (" + gl_renderer_name() + ")";
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                     SCREEN_HEIGHT);
        if (!texture_) throw std::runtime_error(sdl_error("cannot create the picture texture"));
    }
    if (std::getenv("NEBULARK_SHOW_RENDERER")) std::fprintf(stderr, "nebulark: renderer %s\n", renderer_name_.c_str());

    SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    set_icon();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    if (fullscreen) full_screen_.set(window_, true);
}

void Window::set_icon() {
    const WindowIcon given = window_icon();
    if (!given.argb) return;
    const int size = given.size;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;  // the window simply has no icon
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
        std::copy_n(given.argb + y * size, size, row);
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Window::close() {
    surface_.reset();
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void Window::toggle_fullscreen() {
    full_screen_.set(window_, !full_screen_.on(window_));
    repaint_ = true;
}

bool Window::picture_at(int x, int y, int& picture_x, int& picture_y) const {
    int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window_, &points_w, &points_h);
    SDL_GetWindowSizeInPixels(window_, &pixels_w, &pixels_h);
    if (points_w <= 0 || points_h <= 0) return false;
    const Rect place = picture_rect(pixels_w, pixels_h, mode_);
    return picture_point(place, (x + 0.5) * pixels_w / points_w, (y + 0.5) * pixels_h / points_h, picture_x,
                         picture_y);
}

void Window::show(const Host::Frame& frame) {
    const bool shown = surface_ ? surface_->show(frame.colours, frame.palette, repaint_) : show_with_renderer(frame);
    if (shown) repaint_ = false;
}

// A renderer draws the whole window every time; the texture, though, is
// brought up to date only where the picture changed. False when the window
// has no size to draw into at the moment.
bool Window::show_with_renderer(const Host::Frame& frame) {
    const Drawable picture{pixels_.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH};
    for (const Rect& r : texture_picture_.update(picture, frame.colours, frame.palette, texture_lost_)) {
        const SDL_Rect area{r.x, r.y, r.w, r.h};
        SDL_UpdateTexture(texture_, &area, &pixels_[static_cast<std::size_t>(r.y * SCREEN_WIDTH + r.x)],
                          SCREEN_WIDTH * 4);
        repaint_ = true;
    }
    texture_lost_ = false;
    if (!repaint_) return true;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    const Rect place = picture_rect(w, h, mode_);
    const SDL_Rect dst{place.x, place.y, place.w, place.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, enlarged(place), nullptr, &dst);
    SDL_RenderPresent(renderer_);
    return true;
}

// The texture to stretch onto `place`, sharp bilinear as the window surface
// has it: at a whole factor the picture itself, sampled nearest; otherwise
// the picture enlarged by its sharp factor (backends/common/fit.h; nearest,
// in a texture of that size), then filtered linearly to the final size.
// Smaller than the picture, or without render targets, the picture filtered
// linearly.
SDL_Texture* Window::enlarged(const Rect& place) {
    const int factor = sharp_factor(place);
    const bool whole = factor > 0 && place.w == SCREEN_WIDTH * factor && place.h == SCREEN_HEIGHT * factor;
    SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (whole || factor == 0 || !SDL_RenderTargetSupported(renderer_)) return texture_;
    if (!enlarged_ || enlarged_factor_ != factor) {
        if (enlarged_) SDL_DestroyTexture(enlarged_);
        enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      SCREEN_WIDTH * factor, SCREEN_HEIGHT * factor);
        enlarged_factor_ = factor;
        if (!enlarged_) return texture_;
        SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer_, enlarged_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return enlarged_;
}

}  // namespace nebulark::platform
