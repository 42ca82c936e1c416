// SPDX-License-Identifier: MIT
// surface.cpp - the picture drawn straight into an SDL window's surface.
#include "backends/sdl/surface.h"

namespace nebulark::platform {

bool SurfacePicture::show(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette, bool whole) {
    // After a resize SDL hands out a new surface of the new size.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;

    const SDL_PixelFormat* format = surface->format;
    // Pixels are blended byte by byte: straight into a surface of four 8-bit
    // channels, into the shadow for any other.
    const bool direct = format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
    std::array<std::uint32_t, 16> mapped = palette;
    Drawable target;
    if (direct) {
        for (std::size_t i = 0; i < mapped.size(); ++i) {
            mapped[i] = SDL_MapRGB(format, static_cast<Uint8>(palette[i] >> 16), static_cast<Uint8>(palette[i] >> 8),
                                   static_cast<Uint8>(palette[i]));
        }
        target = {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4,
                  SDL_MapRGB(format, 0, 0, 0)};
    } else {
        // Drawn in 32 bits beside the surface and converted rectangle by
        // rectangle into its format.
        shadow_.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
        target = {shadow_.data(), surface->w, surface->h, surface->w, 0xFF000000u};
    }

    const std::vector<Rect>& changed = picture_.update(target, colours, mapped, whole);
    rects_.clear();
    for (const Rect& r : changed) {
        if (!direct) {
            const std::uint32_t* src = &shadow_[static_cast<std::size_t>(r.y * target.pitch + r.x)];
            auto* dst = static_cast<std::uint8_t*>(surface->pixels) + r.y * surface->pitch;
            dst += r.x * format->BytesPerPixel;
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, target.pitch * 4, format->format, dst,
                              surface->pitch);
        }
        rects_.push_back({r.x, r.y, r.w, r.h});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    return true;
}

}  // namespace nebulark::platform
