#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// Pictures kept at the size they are drawn: a picture painted under a transform that scales it (a
// 720-pixel orb shown a few dozen points wide) is filtered from its pixels once for its size on the
// device and its place within a pixel, and each drawing of it there after composites those pixels,
// the same as filtering it again. Kept by the picture, the device scale and the place within a pixel;
// per thread, like the drawing, up to a budget of bytes, the least recently used leaving first; let
// go with the drawing caches.
class SizedPictures {
public:
    static constexpr std::size_t mostBytes = 16u << 20;

    static SizedPictures& current();

    SizedPictures() = default;
    ~SizedPictures();
    SizedPictures(const SizedPictures&) = delete;
    SizedPictures& operator=(const SizedPictures&) = delete;

    // Paints the image surface `picture` through `cr` at its user origin, as setting it as the source
    // there and painting does, from the picture kept at its size; answers false, having painted
    // nothing, when `cr` turns, skews or mirrors it or draws it pixel for pixel (nothing to keep).
    bool paint(cairo_t* cr, cairo_surface_t* picture);
    // How many pictures were filtered to a size since the thread began, and how many are kept, in how
    // many bytes.
    std::uint64_t made() const { return made_; }
    std::size_t size() const { return kept_.size(); }
    std::size_t bytes() const { return bytes_; }
    void clear();

private:
    struct Kept;

    std::list<Kept> kept_; // the most recently used first
    std::size_t bytes_ = 0;
    std::uint64_t made_ = 0;
};

} // namespace marlet::platform::ui
