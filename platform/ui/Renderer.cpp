#include "platform/ui/Renderer.hpp"

#include "platform/ui/Node.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DevicePixels.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "platform/ui/render/Silhouette.hpp"

#include <cairo.h>
#include <memory>
#include <vector>

namespace marlet::platform::ui {
namespace {

// The silhouette traced for a node's stacked shadows, which all cast the same one, or the translucent
// fill their masks are split by.
struct Traced {
    bool done = false;
    std::optional<Outline> silhouette;
    std::optional<TranslucentFill> translucentFill;
};

// How a node's effects are drawn: `keeps` while no outer effect of the node keeps a layer of its own;
// without `ownShadows` while the node's silhouette is traced, which its own shadows do not add to.
struct EffectPass {
    bool keeps = true;
    bool ownShadows = true;
    Traced* traced = nullptr;
};

// Silhouettes being traced on this thread: the shadows inside one are not part of it.
thread_local int tracingDepth = 0;

void drawEffects(Node& node, Canvas& canvas, std::size_t count, EffectPass pass);

void drawContent(Node& node, Canvas& canvas) {
    canvas.setEnvironment(node.environment());
    node.blueprint().draw(node, canvas);
    if (node.blueprint().clipsContent()) {
        canvas.save();
        Path box;
        box.addRect(node.frame());
        canvas.clip(box);
    }
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        if (node.blueprint().showsChild(node, i)) {
            drawTree(node.child(i), canvas);
        }
    }
    if (node.blueprint().clipsContent()) {
        canvas.restore();
    }
    canvas.setEnvironment(node.environment());
    node.blueprint().drawOver(node, canvas);
}

// The frames of the node and of everything below it that it shows.
Rect framesBelow(const Node& node) {
    Rect all = node.frame();
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        if (node.blueprint().showsChild(node, i) && !node.child(i).attributes().hidden) {
            all = unite(all, framesBelow(node.child(i)));
        }
    }
    return all;
}

// `bounds` cut by a clip shape of the node, which lets nothing past it, when what the node holds
// reaches past the shape: a picture moved under it leaves the bounds as they were. Where nothing
// reaches past, the bounds stay as they are, and so do the boxes shadows are blurred in.
Rect cutByShape(const Node& node, const Effect& clip, const Rect& bounds) {
    const Rect shape = clip.shape->path(node.frame()).boundingRect();
    const Rect frames = framesBelow(node);
    const bool reachesPast = frames.minX() < shape.minX() || frames.minY() < shape.minY() ||
                             frames.maxX() > shape.maxX() || frames.maxY() > shape.maxY();
    return reachesPast ? intersection(bounds, shape) : bounds;
}

// `bounds` cut by the clip shapes among the node's effects.
Rect clippedByShapes(const Node& node, Rect bounds) {
    for (const Effect& effect : node.attributes().effects) {
        if (effect.kind == Effect::Kind::clip) {
            bounds = cutByShape(node, effect, bounds);
        }
    }
    return bounds;
}

// What the node and everything below it draws into: their frames, with room for glyphs that reach
// past a text's frame. A node that clips its content (a scroll view) draws nothing past its frame,
// however far its content reaches: a page of another length leaves the bounds as they were; nor does
// a node past its clip shape: a picture moved under it leaves them as they were.
Rect visualBounds(const Node& node) {
    Rect all = node.frame();
    if (!node.blueprint().clipsContent()) {
        for (std::size_t i = 0; i < node.children().size(); ++i) {
            if (node.blueprint().showsChild(node, i) && !node.child(i).attributes().hidden) {
                all = unite(all, visualBounds(node.child(i)));
            }
        }
    }
    return clippedByShapes(node, inset(all, -4, -4));
}

// What the node draws with its first `count` effects: the shadows and blurs among them spread past
// its visual bounds, a clip shape around them cuts them, and an effect around them takes in all
// they draw.
Rect drawnBounds(const Node& node, std::size_t count) {
    Rect all = visualBounds(node);
    for (std::size_t i = 0; i < count; ++i) {
        const Effect& effect = node.attributes().effects[i];
        if (effect.kind == Effect::Kind::shadow) {
            all = Canvas::shadowExtent(all, effect.radius, effect.shadowOffset);
        } else if (effect.kind == Effect::Kind::blur) {
            all = Canvas::blurExtent(all, effect.amount);
        } else if (effect.kind == Effect::Kind::clip) {
            all = cutByShape(node, effect, all);
        }
    }
    return all;
}

// What the node and everything below it draw, the shadows and blurs of its descendants included.
Rect subtreeDrawnBounds(const Node& node) {
    Rect all = drawnBounds(node, node.attributes().effects.size());
    if (node.blueprint().clipsContent()) {
        return all;
    }
    Rect below = all;
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        if (node.blueprint().showsChild(node, i) && !node.child(i).attributes().hidden) {
            below = unite(below, subtreeDrawnBounds(node.child(i)));
        }
    }
    return unite(all, clippedByShapes(node, below));
}

// What the node draws with its first `count` effects but its shadows: an opaque outline with
// everything else inside it, or else its translucent fill, in the canvas's device pixels.
Traced silhouetteOf(Node& node, const Canvas& canvas, std::size_t count) {
    thread_local cairo_surface_t* nowhere = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(nowhere);
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cairo(), &m);
    cairo_set_matrix(cr, &m);
    SilhouetteTrace trace;
    Canvas tracing(cr, canvas.scale(), trace);
    tracing.setEnvironment(canvas.environment());
    ++tracingDepth;
    drawEffects(node, tracing, count, {.keeps = false, .ownShadows = false});
    --tracingDepth;
    cairo_destroy(cr);
    return {true, trace.silhouette(), trace.translucentFill()};
}

// Whether the canvas only scales and moves, alike both ways: a silhouette's shadow is kept for that.
bool scalesEvenly(const Canvas& canvas) {
    const std::optional<cairo_matrix_t> m = axisAligned(canvas.cairo());
    return m && m->xx == m->yy;
}

// Where the node can be seen when a scroll view shows it: the scroll view's frame.
std::optional<Rect> seenThrough(const Node& node) {
    if (const Node* scroll = enclosingScrollView(node)) {
        return scroll->frame();
    }
    return std::nullopt;
}

// The node's kept layer, when its drawing can be kept: the outermost shadow or blur of a node
// keeps what it composites; what lies inside it is drawn into the layer only when it changes.
KeptLayer* keptLayerOf(Node& node, const Canvas& canvas, bool keeps) {
    if (!keeps || canvas.isRecording()) {
        return nullptr;
    }
    if (!node.keptLayer) {
        node.keptLayer = std::make_unique<KeptLayer>();
    }
    return node.keptLayer.get();
}

// The outermost of the first `count` effects around the rest. A shadow of a drawing whose silhouette
// is an outline is drawn from the outline's kept mask, under the drawing drawn as it is: a change
// inside it draws the shadow again from the same mask, and the shadows stacked on it cast the
// silhouette's shadow, not each other's.
void drawEffects(Node& node, Canvas& canvas, std::size_t count, EffectPass pass) {
    if (count == 0) {
        drawContent(node, canvas);
        return;
    }
    const Effect& effect = node.attributes().effects[count - 1];
    Rect frame = node.frame();
    Traced traced;
    EffectPass within = pass;
    within.traced = effect.kind == Effect::Kind::shadow && pass.traced ? pass.traced : &traced;
    auto inner = [&] { drawEffects(node, canvas, count - 1, within); };
    auto innerOn = [&](Canvas& layer) {
        drawEffects(node, layer, count - 1, {.keeps = false, .ownShadows = pass.ownShadows});
    };
    const bool keeps = pass.keeps;
    switch (effect.kind) {
    case Effect::Kind::opacity:
        canvas.drawWithOpacity(effect.amount, drawnBounds(node, count - 1), inner);
        break;
    case Effect::Kind::shadow: {
        Rgba color = node.environment().resolve(effect.color);
        // A clear shadow casts nothing: what it is cast by is drawn as it is.
        if (!pass.ownShadows || color.a <= 0) {
            inner();
            break;
        }
        if (tracingDepth == 0 && scalesEvenly(canvas)) {
            Traced& traced = *within.traced;
            if (!traced.done) {
                traced = silhouetteOf(node, canvas, count - 1);
            }
            if (const std::optional<Outline>& silhouette = traced.silhouette) {
                canvas.drawShadowOf(*silhouette, color, effect.radius, effect.shadowOffset);
                inner();
                break;
            }
        }
        Rect bounds = drawnBounds(node, count - 1);
        KeptLayer* layer = keptLayerOf(node, canvas, keeps);
        if (!layer) {
            canvas.drawWithShadow(color, effect.radius, effect.shadowOffset, bounds, inner,
                                  keeps && canvas.isRecording());
            break;
        }
        // The shadows stacked right inside it are kept in the same layer, each over what the next
        // composites: they cast the silhouette this one found none of.
        std::vector<KeptLayer::Shadow> stack{{color, effect.radius, effect.shadowOffset, bounds}};
        std::size_t inside = count - 1;
        while (inside > 0 && node.attributes().effects[inside - 1].kind == Effect::Kind::shadow) {
            const Effect& next = node.attributes().effects[inside - 1];
            const Rgba nextColor = node.environment().resolve(next.color);
            if (nextColor.a <= 0) {
                break;
            }
            --inside;
            stack.push_back({nextColor, next.radius, next.shadowOffset, drawnBounds(node, inside)});
        }
        auto contentOn = [&](Canvas& on) {
            drawEffects(node, on, inside, {.keeps = false, .ownShadows = pass.ownShadows});
        };
        // Kept whole, a translucent fill's drawing takes its shadows from the fill's masks; kept in tiles,
        // from its stages (KeptLayer decides).
        if (!layer->drawWithShadows(canvas, stack, contentOn, within.traced->translucentFill,
                                    seenThrough(node))) {
            canvas.drawWithShadow(color, effect.radius, effect.shadowOffset, bounds, inner);
        }
        break;
    }
    case Effect::Kind::blur: {
        Rect bounds = drawnBounds(node, count - 1);
        KeptLayer* layer = keptLayerOf(node, canvas, keeps);
        if (!layer) {
            canvas.drawBlurred(effect.amount, bounds, inner, keeps && canvas.isRecording());
        } else if (!layer->drawBlurred(canvas, effect.amount, bounds, innerOn)) {
            canvas.drawBlurred(effect.amount, bounds, inner);
        }
        break;
    }
    case Effect::Kind::mask: {
        // A mask keeps what the shadows inside it cast, however far they fall.
        Rect bounds = drawnBounds(node, count - 1);
        for (std::size_t i = 0; i < node.children().size(); ++i) {
            if (node.blueprint().showsChild(node, i) && !node.child(i).attributes().hidden) {
                bounds = unite(bounds, subtreeDrawnBounds(node.child(i)));
            }
        }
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

void drawTree(Node& node, Canvas& canvas) {
    if (node.attributes().hidden) {
        return;
    }
    drawEffects(node, canvas, node.attributes().effects.size(), {});
}

void drawTree(Node& root, Canvas& canvas, std::optional<Rgba> background) {
    if (background) {
        canvas.paint(*background);
    }
    drawTree(root, canvas);
}

} // namespace marlet::platform::ui
