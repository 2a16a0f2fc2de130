#pragma once

#include "platform/ui/render/DrawingRecord.hpp"
#include "platform/ui/render/ShadowLevel.hpp"

#include <cairo.h>
#include <optional>
#include <span>
#include <vector>

namespace marlet::platform::ui {

// A shadowed drawing taller than the scroll view that shows it, kept in tiles: bands of `rows` device
// rows of its outermost shadow's shown box, counted from its top, each drawn as it comes into view and
// kept while it lies within a tile of what the scroll view shows. A tile is the drawing cut to what
// its rows are made of, level by level (`cut`), so its pixels are those rows of the whole drawing's:
// the shadow of the whole shape cut to the tile.
class LayerTiles {
public:
    static constexpr int rows = 256;

    // Tiles from `first` up to `last`.
    struct Range {
        int first = 0;
        int last = 0;
        bool holds(int tile) const { return first <= tile && tile < last; }
    };

    // The tiles of a drawing whose outermost shown box is `shown`, when it is taller than the device
    // rows `seen` (of the scroll view) by more than a tile either way; none when it is kept whole.
    static std::optional<LayerTiles> of(const PixelBox& shown, double seenTop, double seenBottom);

    // The tiles that meet device rows `top` up to `bottom`.
    Range meeting(double top, double bottom) const;
    // The tiles kept: those within a tile of what is seen.
    Range kept() const { return kept_; }

    // The levels (outermost first) cut to what rows of `tile` are made of: each shown box to the rows
    // the level around it composites and draws its mask from, each mask box to the rows a blur of the
    // rows it shows reads, and the innermost's content box to the rows the shadows are cast from,
    // widened to all the rows of each item of `content` (recorded from the content box's corner) drawn
    // alike only whole. Cairo draws the rows of an image cut from a taller one as it draws them there.
    std::vector<ShadowLevel> cut(std::span<const ShadowLevel> levels, const cairo_matrix_t& m, int tile,
                                 const DrawingRecord& content) const;

private:
    LayerTiles(double top, int height, Range kept) : top_(top), height_(height), kept_(kept) {}

    double top_;
    int height_;
    Range kept_;
};

} // namespace marlet::platform::ui
