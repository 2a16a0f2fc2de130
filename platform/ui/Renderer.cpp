#include "platform/ui/Renderer.hpp"

#include "platform/ui/Canvas.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/RetainedLayer.hpp"

#include <memory>

namespace marlet::platform::ui {
namespace {

void drawEffects(Node& node, Canvas& canvas, std::size_t count, bool retains);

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

// What the node and everything below it draws into: their frames, with room for glyphs that reach
// past a text's frame.
Rect visualBounds(const Node& node) {
    Rect all = node.frame();
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        if (node.blueprint().showsChild(node, i) && !node.child(i).attributes().hidden) {
            all = unite(all, visualBounds(node.child(i)));
        }
    }
    return inset(all, -4, -4);
}

// What the node draws with its first `count` effects: the shadows and blurs among them spread past
// its visual bounds, and an effect around them takes in all they draw.
Rect drawnBounds(const Node& node, std::size_t count) {
    Rect all = visualBounds(node);
    for (std::size_t i = 0; i < count; ++i) {
        const Effect& effect = node.attributes().effects[i];
        if (effect.kind == Effect::Kind::shadow) {
            all = Canvas::shadowExtent(all, effect.radius, effect.shadowOffset);
        } else if (effect.kind == Effect::Kind::blur) {
            all = Canvas::blurExtent(all, effect.amount);
        }
    }
    return all;
}

// What the node and everything below it draw, the shadows and blurs of its descendants included.
Rect subtreeDrawnBounds(const Node& node) {
    Rect all = drawnBounds(node, node.attributes().effects.size());
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        if (node.blueprint().showsChild(node, i) && !node.child(i).attributes().hidden) {
            all = unite(all, subtreeDrawnBounds(node.child(i)));
        }
    }
    return all;
}

// The node's retained layer, when its drawing can be kept: the outermost shadow or blur of a node
// keeps what it composites; what lies inside it is drawn into the layer only when it changes.
RetainedLayer* retainedLayerOf(Node& node, const Canvas& canvas, bool retains) {
    if (!retains || canvas.isRecording()) {
        return nullptr;
    }
    if (!node.retainedLayer) {
        node.retainedLayer = std::make_unique<RetainedLayer>();
    }
    return node.retainedLayer.get();
}

// The outermost of the first `count` effects around the rest; `retains` while no outer effect of the
// node keeps a retained layer.
void drawEffects(Node& node, Canvas& canvas, std::size_t count, bool retains) {
    if (count == 0) {
        drawContent(node, canvas);
        return;
    }
    const Effect& effect = node.attributes().effects[count - 1];
    Rect frame = node.frame();
    auto inner = [&] { drawEffects(node, canvas, count - 1, retains); };
    auto innerOn = [&](Canvas& layer) { drawEffects(node, layer, count - 1, false); };
    switch (effect.kind) {
    case Effect::Kind::opacity:
        canvas.drawWithOpacity(effect.amount, drawnBounds(node, count - 1), inner);
        break;
    case Effect::Kind::shadow: {
        Rgba color = node.environment().resolve(effect.color);
        Rect bounds = drawnBounds(node, count - 1);
        RetainedLayer* layer = retainedLayerOf(node, canvas, retains);
        if (!layer ||
            !layer->drawWithShadow(canvas, color, effect.radius, effect.shadowOffset, bounds, innerOn)) {
            canvas.drawWithShadow(color, effect.radius, effect.shadowOffset, bounds, inner);
        }
        break;
    }
    case Effect::Kind::blur: {
        Rect bounds = drawnBounds(node, count - 1);
        RetainedLayer* layer = retainedLayerOf(node, canvas, retains);
        if (!layer || !layer->drawBlurred(canvas, effect.amount, bounds, innerOn)) {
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
    drawEffects(node, canvas, node.attributes().effects.size(), true);
}

void drawTree(Node& root, Canvas& canvas, std::optional<Rgba> background) {
    if (background) {
        canvas.paint(*background);
    }
    drawTree(root, canvas);
}

} // namespace marlet::platform::ui
