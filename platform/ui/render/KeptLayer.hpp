#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/render/DrawingRecord.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

class Canvas;
class Damage;
struct KeptPixels;

// A view's shadowed or blurred drawing kept as pixels from one frame to the next. Each frame records
// what the view would draw (cheap: no pixels); when that is what was drawn before, at a place a whole
// number of device pixels away, the kept pixels are composited again and nothing is drawn, masked or
// blurred anew, so a scrolled page redraws only what changed. A shadowed drawing is kept as one image
// of the drawing over its shadows, so that a frame composites it once; one whose content changed from
// one frame to the next also keeps the content and what each inner shadow composites, and a change of
// part of it (a scene that plays) draws again only the rows it reaches, and blurs again only the rows
// of a shadow that a change of the alpha of what casts it reaches: a text typed on an opaque plate
// composites its own rows again over the blurred masks kept. The drawing is made whole, without
// the clips of the views around it: a shadow cut by a scroll view's edge is the shadow of the whole shape.
// Drawn anew or kept, the pixels are the same. A drawing not kept here may have been drawn before
// elsewhere (LayerCache). A blur too small to move a pixel keeps the drawing as it is: a change of
// part of it draws that part alone (Damage), as a window does.
class KeptLayer {
public:
    using Content = std::function<void(Canvas&)>;

    KeptLayer() = default;
    ~KeptLayer();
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
    // pixels than a layer keeps.
    bool drawWithShadows(Canvas& canvas, std::span<const Shadow> shadows, const Content& content);
    bool drawBlurred(Canvas& canvas, double radius, const Rect& bounds, const Content& content);
    // How many times the layer took new pixels: drawn anew, or drawn before and found in the cache.
    int redraws() const { return redraws_; }
    // How many of those drew only the part that changed.
    int redrawsInPart() const { return redrawsInPart_; }
    // How many layers this thread drew anew, whole or in part, since it started.
    static std::uint64_t built();
    // How many rows of shadow masks this thread blurred again, drawing layers in part.
    static std::uint64_t maskRowsBlurredAgain();
    // Whether the kept drawing is opaque over a rectangle, and so copied, not blended.
    bool keepsOpaque() const;

private:
    // A layer to draw into in part, and the record of what it holds.
    struct RedrawFrom {
        std::shared_ptr<KeptPixels> layer;
        const DrawingRecord* drawn;
    };

    // Whether the layer now holds the pixels `record` draws: its own, or the cache's. When not, a
    // layer this view gave way from earlier that leaves the cache now, which no one else holds, is
    // put in `leaving`.
    bool holds(const DrawingRecord& record, std::shared_ptr<KeptPixels>& leaving);
    // Of `leaving` and the kept layer, one drawn with the same effect and boxes as `now` that
    // `usable` allows to be drawn into in part: `leaving` itself, or else a copy of the kept one
    // (another view may hold it). None when neither will do.
    std::optional<RedrawFrom> toRedraw(const DrawingRecord& now, std::size_t contentBegin,
                                       std::shared_ptr<KeptPixels> leaving,
                                       bool (*usable)(const KeptPixels&)) const;
    // Takes the pixels to hold from now on; `holds` gave the cache those held before.
    void keep(std::shared_ptr<KeptPixels> layer);

    std::shared_ptr<KeptPixels> kept_; // the drawing over its shadow, or its blur
    // The layers this view gave way from that went to the cache then, the latest last.
    std::deque<std::weak_ptr<KeptPixels>> givenWay_;
    static constexpr std::size_t mostGivenWay = 2;
    int redraws_ = 0;
    int redrawsInPart_ = 0;
};

} // namespace marlet::platform::ui
