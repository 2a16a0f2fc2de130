#pragma once

#include "platform/ui/Color.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// A new image surface of the same format, size, device scale and pixels as `image`, written once:
// its memory is not cleared before the pixels are copied in.
cairo_surface_t* copyOfImage(cairo_surface_t* image);
// The bytes an image surface's pixels take.
std::size_t bytesOfImage(cairo_surface_t* image);
// Clears the image as a new one is clear: Cairo knows it clear then, and draws into it as into a new one.
void clearImage(cairo_surface_t* image);

// An image of pixels (premultiplied ARGB, as Cairo keeps them) that views are drawn into.
class Bitmap {
public:
    Bitmap(int width, int height); // transparent
    // A PNG file's pixels; none when it cannot be read.
    static std::optional<Bitmap> readPng(const std::string& path);
    // PNG bytes' pixels; none when they are not a PNG.
    static std::optional<Bitmap> fromPngData(const std::string& bytes);
    // Premultiplied pixels, 4 bytes each in the order b, g, r, a, rows top first; none when the bytes
    // are not width by height pixels.
    static std::optional<Bitmap> fromPremultipliedBgra(int width, int height,
                                                       const std::vector<std::uint8_t>& bgra);
    ~Bitmap();
    // A new bitmap of the same pixels.
    Bitmap copy() const;
    // Another bitmap of these pixels, in the same memory.
    Bitmap shared() const;
    // Whether another bitmap holds the same memory.
    bool isShared() const;
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const;
    int height() const;
    // The colour at a pixel, with straight alpha.
    Rgba pixel(int x, int y) const;
    // Whether the other is of the same size with the same pixels.
    bool operator==(const Bitmap& other) const;
    // Writes a PNG of exactly width by height pixels through OwnFile; false when the file cannot be
    // written.
    bool writePng(const std::string& path) const;
    // The same PNG's bytes in memory; none when encoding fails.
    std::optional<std::string> pngData() const;
    cairo_surface_t* surface() const { return surface_; }
    // Takes `surface`, an image of the same size and format it holds a reference to, as its pixels, and
    // gives its own in its place with that reference.
    void exchange(cairo_surface_t*& surface) { std::swap(surface_, surface); }

private:
    explicit Bitmap(cairo_surface_t* surface) : surface_(surface) {}

    cairo_surface_t* surface_;
};

} // namespace marlet::platform::ui
