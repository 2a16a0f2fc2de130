#pragma once

#include "platform/ui/render/DrawingRecord.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// A shadowed or blurred drawing's pixels with the record of what drew them: the effect, its boxes,
// then the content from `contentBegin` on.
struct KeptPixels {
    // Pixels from the image's top-left one.
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    KeptPixels(DrawingRecord record, std::size_t contentBegin, cairo_surface_t* image,
               std::vector<cairo_surface_t*> stages = {}, std::vector<cairo_surface_t*> masks = {});
    ~KeptPixels();
    KeptPixels(const KeptPixels&) = delete;
    KeptPixels& operator=(const KeptPixels&) = delete;

    DrawingRecord record;
    std::size_t contentBegin;
    std::uint64_t hash;
    cairo_surface_t* image;
    // Of a shadowed drawing whose content changed from one frame to the next, what lies under the image,
    // one pixel one of the device's: the content alone, then what each shadow inside the outermost
    // composites, the innermost first. A change of part of the content draws only the rows it reaches
    // again, at each.
    std::vector<cairo_surface_t*> stages;
    // With the stages, the blurred mask of the shadow each stage casts (A8, the shadow's mask box): a
    // change that leaves a stage's alpha as it was leaves its shadow so, and is composited again over
    // the mask kept, in its own rows alone.
    std::vector<cairo_surface_t*> masks;
    // When all it draws is opaque and fills this area (clear around it), the image holds opaque
    // pixels (no alpha): a frame copies it, not blends it, within the area.
    std::optional<Area> opaque;
    std::size_t bytes() const;
    // Whether the cache holds it.
    bool cached = false;
};

} // namespace marlet::platform::ui
