#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/render/DrawingRecord.hpp"
#include "platform/ui/render/Silhouette.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// A shadow of a stack, as KeptLayer composites it, in device pixels from the corner of the stack's
// frame (the outermost shadow's shown box): its colour, its blur, its offset (whole pixels), and the
// box its mask is blurred in.
struct SplitLevel {
    Rgba color;
    double sigma = 0;
    int offsetX = 0;
    int offsetY = 0;
    DeviceBox mask; // whole pixels
};

// The shadows of a drawing whose translucent fill is an outline's (a card of a translucent colour, its
// edge and what lies over it), split by where the rest of the drawing lies. A blur takes each pixel
// from the pixels within its reach alone: where what a level is cast by is what the fill and its edge
// alone cast (the stack's patch, the same for a card of any size, ShadowPatches) everywhere within the
// blur's reach, the level's mask is the fill's own, bit for bit; elsewhere, around the rest and as far
// as each level carries it, it is blurred from the drawing in windows grown by that reach, which gives
// the same bits as the whole mask blurred. Where the rest lies nearly all over, the mask is blurred
// whole: that costs no more. Each level is composited as KeptLayer composites it, cast by what the one
// inside composites, into one image, so the image is the one a layer drawn anew with its stages makes,
// and neither stages nor masks are kept: the images the content, the masks and each level are made in
// are kept for the thread, used again by the next drawing (KeptLayer's stages of a drawing that keeps
// none of them too), so none of them takes fresh memory.
class SplitShadows {
public:
    static SplitShadows& current();

    SplitShadows() = default;
    ~SplitShadows();
    SplitShadows(const SplitShadows&) = delete;
    SplitShadows& operator=(const SplitShadows&) = delete;

    // An image of `width` by `height` (ARGB to composite a stack in, A8 for a mask), its pixels as the
    // last use left them; kept for the thread, one for each in use at once.
    class Stage {
    public:
        Stage(int width, int height, int format);
        ~Stage();
        Stage(const Stage&) = delete;
        Stage& operator=(const Stage&) = delete;
        cairo_surface_t* image() const { return image_; }
        // Its image cleared as a new one is clear: Cairo then draws into it as into a new one.
        cairo_surface_t* cleared() const;

    private:
        cairo_surface_t* image_;
    };

    // The image of a shadowed drawing as KeptLayer makes it (with its stages) when built anew: the
    // frame's (the outermost shadow's shown box, whole device pixels), holding the content `draw` draws
    // into a clear ARGB image of the innermost's content box `inner` (as a layer draws it), with each of
    // `levels` (from the frame's corner) composited under it, whose translucent fill is `fill` (device
    // pixels). The image `image` gives of the frame's size, clear, one of its pixels one of the device's.
    cairo_surface_t* draw(const DeviceBox& frame, const DeviceBox& inner, const TranslucentFill& fill,
                          std::span<const SplitLevel> levels,
                          const std::function<void(cairo_surface_t*)>& draw,
                          const std::function<cairo_surface_t*(int width, int height)>& image);

    // Whether a drawing's image is made sooner so: whether what it draws besides its fill and edge,
    // grown by how far the innermost shadow's blur reaches, leaves most of that shadow's mask box
    // (`mask`, device pixels) to the fill alone, as far as the fill's trace tells.
    static bool pays(const TranslucentFill& fill, const DeviceBox& mask, double sigma);
    // How many drawings were made since the thread began, and how many of their levels were the fill's
    // but around the rest.
    std::uint64_t built() const { return built_; }
    std::uint64_t levelsSplit() const { return levelsSplit_; }
    // The bytes of the images kept to compose in; let go by `clear`.
    std::size_t bytes() const;
    void clear();

private:
    std::uint64_t built_ = 0;
    std::uint64_t levelsSplit_ = 0;
    struct StagePixels {
        std::unique_ptr<unsigned char[]> data;
        std::size_t size = 0;
    };
    std::vector<StagePixels> stagePixels_; // one for each stage in use, the innermost last
    std::size_t stagesInUse_ = 0;
};

} // namespace marlet::platform::ui
