#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/render/DrawingRecord.hpp"
#include "platform/ui/render/KeptPart.hpp"
#include "platform/ui/render/Silhouette.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace marlet::platform::ui {

class Canvas;
struct PixelBox;
struct ShadowLevel;

// A view's shadowed or blurred drawing kept as pixels from one frame to the next. Each frame records
// what the view would draw (cheap: no pixels); when that is what was drawn before, at a place a whole
// number of device pixels away, the kept pixels are composited again and nothing is drawn, masked or
// blurred anew, so a scrolled page redraws only what changed. A shadowed drawing is kept as one image
// of the drawing over its shadows, so that a frame composites it once; one whose content changed from
// one frame to the next also keeps the content and what each inner shadow composites, and a change of
// part of it (a scene that plays) draws again only the rows it reaches, and blurs again only the rows
// of a shadow that a change of the alpha of what casts it reaches: a text typed on an opaque plate
// composites its own rows again over the blurred masks kept. The drawing is made without the clips of
// the views around it: a shadow cut by a scroll view's edge is the shadow of the whole shape. It is
// made whole, unless it is taller than the scroll view that shows it: then it is kept in tiles of rows,
// each the whole drawing cut to what the tile's rows are made of, drawn as they come into view.
// Drawn anew or kept, whole or in tiles, the pixels are the same. A shadowed drawing of a translucent
// fill kept whole is made anew from its fill's masks, keeping no stage, unless its content changed from
// one frame to the next (SplitShadows); any other drawn anew that keeps no stage composes its stages in
// the images SplitShadows keeps for the thread: only its image and its masks take fresh memory, and its
// image none where the drawing it replaces has one of its size that no one else holds (a scene's step
// drawn anew draws into the image of the step before). A
// drawing not kept here may have been drawn before elsewhere (LayerCache). A blur too small to move a
// pixel keeps the drawing as it is: a change of part of it draws that part alone (Damage), as a window
// does.
class KeptLayer {
public:
    using Content = std::function<void(Canvas&)>;

    KeptLayer() = default;
    ~KeptLayer() = default;
    KeptLayer(const KeptLayer&) = delete;
    KeptLayer& operator=(const KeptLayer&) = delete;

    // A shadow as Canvas::drawWithShadow casts it, of a drawing within `bounds`.
    struct Shadow {
        Rgba color;
        double radius = 0;
        Point offset;
        Rect bounds;
    };

    // As Canvas::drawWithShadow for each of `shadows` in turn, the first outermost, each cast by what
    // the next composites and the last by `content`; and as Canvas::drawBlurred. They answer false,
    // having drawn nothing, under a transform that turns or skews or when the drawing would take more
    // pixels than a layer keeps. A drawing whose translucent fill is `fill`, kept whole and drawn anew
    // with no change of its content to follow, keeps only its image, made from the fill's masks
    // (SplitShadows). A shadowed drawing that a scroll view shows within `seen` (its frame) and that is
    // taller than that by more than a tile either way is kept in tiles (LayerTiles): those the clip
    // meets are drawn, and those within a tile of `seen` kept.
    bool drawWithShadows(Canvas& canvas, std::span<const Shadow> shadows, const Content& content,
                         const std::optional<TranslucentFill>& fill = std::nullopt,
                         const std::optional<Rect>& seen = std::nullopt);
    bool drawBlurred(Canvas& canvas, double radius, const Rect& bounds, const Content& content);
    // Keeps nothing of a drawing cut short inside it (KeptPart::discard), whole or in tiles.
    void discard();
    // How many times the layer, or one of its tiles, took new pixels: drawn anew, or drawn before and
    // found in the cache.
    int redraws() const { return redraws_; }
    // How many of those drew only the part that changed.
    int redrawsInPart() const { return redrawsInPart_; }
    // How many images its shadowed drawings made anew (KeptPart::imagesMade): drawn anew, not into the
    // images of the drawing they replaced, or copied, not into a spare image.
    int imagesMade() const { return imagesMade_; }
    // How many tiles it holds: none while it holds its drawing whole.
    std::size_t tilesHeld() const { return tiles_.size(); }
    // How many layers, or tiles of one, this thread drew anew, whole or in part, since it started.
    static std::uint64_t built();
    // How many rows of shadow masks this thread blurred again, drawing layers in part.
    static std::uint64_t maskRowsBlurredAgain();
    // Whether the kept drawing is opaque over a rectangle, and so copied, not blended.
    bool keepsOpaque() const;

private:
    // Draws into `part` (all of the drawing, or a tile of it) the shadows of `levels` (whole, or cut to
    // the tile) over `content`, recorded as `now` from the corner of `recordedFrom`, unless it holds them;
    // from `fill`'s masks when that pays (SplitShadows).
    void drawShadowed(KeptPart& part, Canvas& canvas, const cairo_matrix_t& m,
                      std::span<const ShadowLevel> levels, const PixelBox& recordedFrom, DrawingRecord now,
                      std::size_t contentBegin, const Content& content,
                      const std::optional<TranslucentFill>& fill);

    // What a drawing anew into `part` makes its images with: those of the drawing it replaces, where
    // they are of the same sizes and the part alone holds them (KeptPart::imageToDrawAnew). `from` and
    // `leaving` are what KeptPart::toRedraw gave and left.
    std::function<cairo_surface_t*(int, int, int)> drawnAnewIn(KeptPart& part,
                                                               std::optional<KeptPart::RedrawFrom>& from,
                                                               std::shared_ptr<KeptPixels>& leaving);

    KeptPart whole_;                // the drawing over its shadow, or its blur
    std::map<int, KeptPart> tiles_; // by their place from the top (LayerTiles)
    int redraws_ = 0;
    int redrawsInPart_ = 0;
    int imagesMade_ = 0;
};

} // namespace marlet::platform::ui
