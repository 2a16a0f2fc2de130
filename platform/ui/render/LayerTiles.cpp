/*
 * Decides whether a tall shadowed drawing is split into bands of rows, which bands lie near what
 * is seen, and what part of each shadow level a band needs. The cut runs from the outermost level
 * inwards, each level's needs setting the rows of the next.
 */
#include "platform/ui/render/LayerTiles.hpp"

#include "platform/ui/render/Blur.hpp"
#include "platform/ui/render/Damage.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::platform::ui {

std::optional<LayerTiles> LayerTiles::of(const PixelBox& shown, double seenTop, double seenBottom) {
    // With 800 rows seen, a drawing of 1312 rows is kept whole and one of 1313 is tiled.
    if (shown.height <= seenBottom - seenTop + 2 * rows) {
        return std::nullopt;
    }
    LayerTiles tiles(shown.y, shown.height, {});
    tiles.kept_ = tiles.meeting(seenTop - rows, seenBottom + rows);
    return tiles;
}

LayerTiles::Range LayerTiles::meeting(double top, double bottom) const {
    const double from = std::max(top - top_, 0.0), to = std::min(bottom - top_, static_cast<double>(height_));
    if (from >= to) {
        return {};
    }
    // Rounded outwards, so a tile met in part counts: rows 300 to 600 from the top give tiles 1
    // and 2.
    return {static_cast<int>(std::floor(from / rows)), static_cast<int>(std::ceil(to / rows))};
}

std::vector<ShadowLevel> LayerTiles::cut(std::span<const ShadowLevel> levels, const cairo_matrix_t& m,
                                         int tile, const DrawingRecord& content) const {
    std::vector<ShadowLevel> cut(levels.begin(), levels.end());
    double from = top_ + tile * rows, to = std::min(from + rows, top_ + height_);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const ShadowLevel& whole = levels[i];
        ShadowLevel& level = cut[i];
        level.shown = whole.shown.rows(from, to);
        const int shownFrom = static_cast<int>(level.shown.y - whole.shown.y);
        auto [sampledFrom, sampledTo] = whole.maskRowsSampled(m, shownFrom, shownFrom + level.shown.height);
        // A tile that samples none of the mask (a shadow cast past it) still takes a row of it.
        sampledFrom = std::min(sampledFrom, whole.mask.height - 1);
        sampledTo = std::max(sampledTo, sampledFrom + 1);
        const BlurSourceRows read =
            reducedBlurSourceRows(whole.sigma(m), whole.mask.height, sampledFrom, sampledTo);
        level.mask = whole.mask.rows(whole.mask.y + read.from, whole.mask.y + read.to);
        // What casts it: the rows it shows, and those its mask is drawn from.
        from = std::min(level.shown.y, level.mask.y);
        // These bounds become the next level's shown rows, so the levels must be gone through in
        // order.
        to = std::max(level.shown.y + level.shown.height, level.mask.y + level.mask.height);
    }
    const PixelBox& inner = levels.back().content;
    Damage drawn;
    drawn.add(Damage::Band{static_cast<int>(from - inner.y), static_cast<int>(to - inner.y)});
    drawn.widenToWhole(content);
    // From the first band to the last, so rows between separate bands are kept too and the box
    // stays one piece.
    cut.back().content = inner.rows(inner.y + drawn.bands().front().y0, inner.y + drawn.bands().back().y1);
    return cut;
}

} // namespace marlet::platform::ui
