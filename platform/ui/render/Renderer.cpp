#include "platform/ui/render/Renderer.hpp"

#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DevicePixels.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "platform/ui/render/Silhouette.hpp"

#include <algorithm>
#include <cairo.h>
#include <memory>
#include <vector>

namespace marlet::platform::ui {
namespace {

// The silhouette traced for a drawing's stacked shadows, which all cast the same one, or the translucent
// fill their masks are split by.
struct Traced {
    bool done = false;
    std::optional<Outline> silhouette;
    std::optional<TranslucentFill> translucentFill;
};

// How a drawing's effects are drawn: `keeps` while no outer effect of it keeps a layer of its own;
// without `ownShadows` while its silhouette is traced, which its own shadows do not add to.
struct EffectPass {
    bool keeps = true;
    bool ownShadows = true;
    Traced* traced = nullptr;
};

// Silhouettes being traced on this thread: the shadows inside one are not part of it.
thread_local int tracingDepth = 0;

void drawEffects(EffectedDrawing& drawing, Canvas& canvas, std::size_t count, EffectPass pass);

// What the drawing draws with its first `count` effects but its shadows: an opaque outline with
// everything else inside it, or else its translucent fill, in the canvas's device pixels.
Traced silhouetteOf(EffectedDrawing& drawing, const Canvas& canvas, std::size_t count) {
    thread_local cairo_surface_t* nowhere = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(nowhere);
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cairo(), &m);
    cairo_set_matrix(cr, &m);
    SilhouetteTrace trace;
    Canvas tracing(cr, canvas.scale(), trace);
    tracing.setEnvironment(canvas.environment());
    ++tracingDepth;
    drawEffects(drawing, tracing, count, {.keeps = false, .ownShadows = false});
    --tracingDepth;
    cairo_destroy(cr);
    return {true, trace.silhouette(), trace.translucentFill()};
}

// Whether the canvas only scales and moves, alike both ways: a silhouette's shadow is kept for that.
bool scalesEvenly(const Canvas& canvas) {
    const std::optional<cairo_matrix_t> m = axisAligned(canvas.cairo());
    return m && m->xx == m->yy;
}

// The drawing's kept layer, when it can be kept: the outermost shadow or blur of a drawing
// keeps what it composites; what lies inside it is drawn into the layer only when it changes.
KeptLayer* keptLayerOf(EffectedDrawing& drawing, const Canvas& canvas, bool keeps) {
    if (!keeps || canvas.isRecording()) {
        return nullptr;
    }
    std::unique_ptr<KeptLayer>& kept = drawing.keptLayer();
    if (!kept) {
        kept = std::make_unique<KeptLayer>();
    }
    return kept.get();
}

// The outermost of the first `count` effects around the rest. A shadow of a drawing whose silhouette
// is an outline is drawn from the outline's kept mask, under the drawing drawn as it is: a change
// inside it draws the shadow again from the same mask, and the shadows stacked on it cast the
// silhouette's shadow, not each other's.
void drawEffects(EffectedDrawing& drawing, Canvas& canvas, std::size_t count, EffectPass pass) {
    if (count == 0) {
        drawing.drawContent(canvas);
        return;
    }
    const Effect& effect = drawing.effects()[count - 1];
    Rect frame = drawing.frame();
    Traced traced;
    EffectPass within = pass;
    within.traced = effect.kind == Effect::Kind::shadow && pass.traced ? pass.traced : &traced;
    auto inner = [&] { drawEffects(drawing, canvas, count - 1, within); };
    auto innerOn = [&](Canvas& layer) {
        drawEffects(drawing, layer, count - 1, {.keeps = false, .ownShadows = pass.ownShadows});
    };
    const bool keeps = pass.keeps;
    switch (effect.kind) {
    case Effect::Kind::opacity:
        canvas.drawWithOpacity(effect.amount, drawing.drawnBounds(count - 1), inner);
        break;
    case Effect::Kind::shadow: {
        Rgba color = drawing.environment().resolve(effect.color);
        // A clear shadow casts nothing: what it is cast by is drawn as it is.
        if (!pass.ownShadows || color.a <= 0) {
            inner();
            break;
        }
        if (tracingDepth == 0 && scalesEvenly(canvas)) {
            Traced& traced = *within.traced;
            if (!traced.done) {
                traced = silhouetteOf(drawing, canvas, count - 1);
            }
            if (const std::optional<Outline>& silhouette = traced.silhouette) {
                canvas.drawShadowOf(*silhouette, color, effect.radius, effect.shadowOffset);
                inner();
                break;
            }
        }
        Rect bounds = drawing.drawnBounds(count - 1);
        KeptLayer* layer = keptLayerOf(drawing, canvas, keeps);
        if (!layer) {
            canvas.drawWithShadow(color, effect.radius, effect.shadowOffset, bounds, inner,
                                  keeps && canvas.isRecording());
            break;
        }
        // The shadows stacked right inside it are kept in the same layer, each over what the next
        // composites: they cast the silhouette this one found none of.
        std::vector<KeptLayer::Shadow> stack{{color, effect.radius, effect.shadowOffset, bounds}};
        std::size_t inside = count - 1;
        while (inside > 0 && drawing.effects()[inside - 1].kind == Effect::Kind::shadow) {
            const Effect& next = drawing.effects()[inside - 1];
            const Rgba nextColor = drawing.environment().resolve(next.color);
            if (nextColor.a <= 0) {
                break;
            }
            --inside;
            stack.push_back({nextColor, next.radius, next.shadowOffset, drawing.drawnBounds(inside)});
        }
        auto contentOn = [&](Canvas& on) {
            drawEffects(drawing, on, inside, {.keeps = false, .ownShadows = pass.ownShadows});
        };
        // Kept whole, a translucent fill's drawing takes its shadows from the fill's masks; kept in tiles,
        // from its stages (KeptLayer decides).
        if (!layer->drawWithShadows(canvas, stack, contentOn, within.traced->translucentFill,
                                    drawing.seenThrough())) {
            canvas.drawWithShadow(color, effect.radius, effect.shadowOffset, bounds, inner);
        }
        break;
    }
    case Effect::Kind::blur: {
        Rect bounds = drawing.drawnBounds(count - 1);
        KeptLayer* layer = keptLayerOf(drawing, canvas, keeps);
        if (!layer) {
            canvas.drawBlurred(effect.amount, bounds, inner, keeps && canvas.isRecording());
        } else if (!layer->drawBlurred(canvas, effect.amount, bounds, innerOn)) {
            canvas.drawBlurred(effect.amount, bounds, inner);
        }
        break;
    }
    case Effect::Kind::mask: {
        // A mask keeps what the shadows inside it cast, however far they fall.
        Rect bounds = drawing.drawnBounds(count - 1);
        canvas.drawMasked(*effect.mask, frame, bounds, inner);
        break;
    }
    case Effect::Kind::clip:
        canvas.save();
        canvas.clip(effect.shape->path(frame));
        inner();
        canvas.restore();
        break;
    case Effect::Kind::scale:
    case Effect::Kind::rotation:
        canvas.save();
        canvas.concat(*effect.transform(frame));
        inner();
        canvas.restore();
        break;
    }
}

} // namespace

void drawWithEffects(EffectedDrawing& drawing, Canvas& canvas) {
    // The layer kept for a shadow or a blur the drawing no longer has (a blur taken off) goes to the
    // cache: the view holds no pixels it no longer draws from.
    std::unique_ptr<KeptLayer>& kept = drawing.keptLayer();
    if (kept && !canvas.isRecording() && std::ranges::none_of(drawing.effects(), [](const Effect& effect) {
            return effect.kind == Effect::Kind::shadow || effect.kind == Effect::Kind::blur;
        })) {
        kept.reset();
    }
    drawEffects(drawing, canvas, drawing.effects().size(), {});
}

} // namespace marlet::platform::ui
