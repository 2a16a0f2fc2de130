#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/render/DrawingRecord.hpp"

#include <cstddef>
#include <cstdint>
#include <list>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// The blurred masks of outlines' shadows, kept by what they depend on: the outline's corners, its
// place within a pixel, the blur and how far the mask reaches. Colour and offset are applied as the
// mask is composited, so a change of either draws the shadow again from the same mask. A mask is kept
// as a nine-patch: the shadow of a smaller outline of the same corners, whose middle row and column
// stand for every row and column along the straight edges. Along a straight edge the blur is the
// same at every pixel, so the patch of a card gives the shadow of a card of any larger size, pixel
// for pixel. Per thread, like the drawing; the patches hold up to a budget of bytes, the least
// recently used leaving first.
class ShadowPatches {
public:
    static constexpr std::size_t mostBytes = 8u << 20;

    static ShadowPatches& current();

    ShadowPatches() = default;
    ~ShadowPatches();
    ShadowPatches(const ShadowPatches&) = delete;
    ShadowPatches& operator=(const ShadowPatches&) = delete;

    // Composites through `cr`, within its clip, the shadow of `outline` (device pixels): its mask
    // blurred by `sigma` pixels from `reach` pixels around the outline, moved by `offset` pixels, in
    // `color`.
    void draw(cairo_t* cr, const Outline& outline, double sigma, double reach, Point offset,
              const Rgba& color);
    // The device pixels such a shadow can touch.
    static DeviceBox extent(const Outline& outline, double reach, Point offset);
    // How many masks were blurred since the patches were made, and how many are kept.
    std::uint64_t built() const { return built_; }
    std::size_t size() const { return patches_.size(); }
    void clear();

private:
    struct Patch;

    const Patch& patchFor(const Outline& outline, double sigma, double reach);

    std::list<Patch> patches_; // the most recently used first
    std::size_t bytes_ = 0;
    std::uint64_t built_ = 0;
};

} // namespace marlet::platform::ui
