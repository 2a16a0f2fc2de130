#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/render/DrawingRecord.hpp"
#include "platform/ui/render/Silhouette.hpp"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// A shadow of a stack cast by a translucent fill, in device pixels: its blur, its
// colour's alpha, its offset and the box (whole pixels) its mask is blurred in.
struct FillShadowLevel {
    double sigma = 0;
    double alpha = 0;
    Point offset;
    DeviceBox mask;
    bool operator==(const FillShadowLevel&) const = default;
};

// One axis of a nine-patch placed on the device: where it starts, how long it is, and which pixel of
// the patch stands for each of its pixels, the one at `split` repeated `stretch` times more.
struct NinePatchAxis {
    int origin = 0;
    int length = 0;
    int split = 0;
    int stretch = 0;

    int patchLength() const { return length - stretch; }
    int patchPixel(int i) const { return i <= split ? i : i <= split + stretch ? split : i - stretch; }
};

struct FillStackFields;

// What a stack of shadows (the innermost first, each cast by what the one before composites, as
// KeptLayer composites them) makes of a translucent fill and its edge with nothing else drawn, placed
// for one drawing: the alpha each level casts its shadow from, and each level's blurred mask. The
// fields are kept as nine-patches, as ShadowPatches keeps an outline's mask: those of a smaller
// outline of the same corners, whose middle row and column stand for every row and column along the
// straight edges.
class FillStack {
public:
    // Device columns `x0` up to `x1` of row `y`: the alpha that level `level` is cast by (0: the fill
    // alone), or that level's blurred mask; 0 outside the frame.
    void readCast(std::size_t level, int y, int x0, int x1, std::uint8_t* out) const;
    void readMask(std::size_t level, int y, int x0, int x1, std::uint8_t* out) const;

private:
    friend class ShadowPatches;
    FillStack(std::shared_ptr<const FillStackFields> fields, NinePatchAxis x, NinePatchAxis y);

    void readRow(const std::vector<std::uint8_t>& field, int y, int x0, int x1, std::uint8_t* out) const;

    std::shared_ptr<const FillStackFields> fields_;
    NinePatchAxis x_, y_;
};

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
    // The fields of a stack of shadows over `fill` (device pixels), every box within `frame` (whole
    // device pixels), from a patch made when none is kept.
    FillStack stackFor(const TranslucentFill& fill, std::span<const FillShadowLevel> levels,
                       const DeviceBox& frame);
    // How many masks, or stacks, were blurred since the patches were made, and how many are kept.
    std::uint64_t built() const { return built_; }
    std::size_t size() const { return patches_.size() + stacks_.size(); }
    void clear();

private:
    struct Patch;

    const Patch& patchFor(const Outline& outline, double sigma, double reach);
    // Lets the least recently used go while past the budget, but the newest.
    void trim();

    struct Stack {
        std::shared_ptr<const FillStackFields> fields;
        std::uint64_t used; // when it was last used
    };

    std::list<Patch> patches_; // the most recently used first
    std::list<Stack> stacks_;  // the most recently used first
    std::size_t bytes_ = 0;
    std::uint64_t uses_ = 0;
    std::uint64_t built_ = 0;
};

} // namespace marlet::platform::ui
