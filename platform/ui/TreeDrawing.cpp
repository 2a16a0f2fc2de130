#include "platform/ui/TreeDrawing.hpp"

#include "platform/ui/Node.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Transform.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DrawingStop.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "platform/ui/render/Renderer.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace marlet::platform::ui {
namespace {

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

// What a leaf (a text, a shape, a picture, a control) draws past its frame at most: a glyph's overhang
// or a mark over a capital, a stroke centred on the edge, an antialiased edge.
constexpr double drawnPastFrame = 4;

// `bounds` cut by a clip shape of the node, which lets nothing past it: whether or not what the node
// holds reaches past the shape, the bounds are the same for a picture moved under it, and so are the
// boxes shadows are blurred in.
Rect cutByShape(const Node& node, const Effect& clip, const Rect& bounds) {
    return intersection(bounds, clip.shape->path(node.frame()).boundingRect());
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

Rect drawnBounds(const Node& node, std::size_t count);

// What the node and everything below it draws into: their frames, with room at the leaves for what
// they draw past their frames, once, however deep they lie, and what the effects of the nodes below
// draw (their shadows, blurs, scales and turns), each cut by its clip shapes. A node that clips its
// content (a scroll view) draws nothing past its frame, however far its content reaches: a page of
// another length leaves the bounds as they were; nor does a node past its clip shape: a picture moved
// under it leaves them as they were.
Rect visualBounds(const Node& node) {
    if (node.children().empty()) {
        return clippedByShapes(node, inset(node.frame(), -drawnPastFrame, -drawnPastFrame));
    }
    Rect all = node.frame();
    if (!node.blueprint().clipsContent()) {
        for (std::size_t i = 0; i < node.children().size(); ++i) {
            if (node.blueprint().showsChild(node, i) && !node.child(i).attributes().hidden) {
                all = unite(all, drawnBounds(node.child(i), node.child(i).attributes().effects.size()));
            }
        }
    }
    return clippedByShapes(node, all);
}

// The box around `bounds` moved by `transform`.
Rect transformed(const Rect& bounds, const Transform& transform) {
    const Point corners[] = {
        transform.apply({bounds.minX(), bounds.minY()}), transform.apply({bounds.maxX(), bounds.minY()}),
        transform.apply({bounds.minX(), bounds.maxY()}), transform.apply({bounds.maxX(), bounds.maxY()})};
    Rect all{corners[0], {0, 0}};
    for (const Point& corner : corners) {
        all = unite(all, Rect{corner, {0, 0}});
    }
    return all;
}

// What the node draws with its first `count` effects: the shadows and blurs among them spread past
// its visual bounds, a scale or a turn moves them, a clip shape around them cuts them, and an effect
// around them takes in all they draw.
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
        } else if (const std::optional<Transform> transform = effect.transform(node.frame())) {
            all = transformed(all, *transform);
        }
    }
    return all;
}

// Where the node can be seen when a scroll view shows it: the scroll view's frame.
std::optional<Rect> seenThrough(const Node& node) {
    if (const Node* scroll = enclosingScrollView(node)) {
        return scroll->frame();
    }
    return std::nullopt;
}

// A node as the drawing of its effects asks of it: its content is its own drawing and its children's.
class NodeDrawing final : public EffectedDrawing {
public:
    explicit NodeDrawing(Node& node) : node_(node) {}

    const std::vector<Effect>& effects() const override { return node_.attributes().effects; }
    Rect frame() const override { return node_.frame(); }
    const Environment& environment() const override { return node_.environment(); }
    Rect drawnBounds(std::size_t count) const override { return ui::drawnBounds(node_, count); }
    void drawContent(Canvas& canvas) override { ui::drawContent(node_, canvas); }
    std::unique_ptr<KeptLayer>& keptLayer() override { return node_.keptLayer; }
    std::optional<Rect> seenThrough() const override { return ui::seenThrough(node_); }

private:
    Node& node_;
};

} // namespace

void drawTree(Node& node, Canvas& canvas) {
    if (node.attributes().hidden || DrawingStop::stopsHere()) {
        return;
    }
    NodeDrawing drawing(node);
    drawWithEffects(drawing, canvas);
    // Stopped inside it, the view's layer holds part of what its record says it draws.
    if (DrawingStop::stopped() && node.keptLayer) {
        node.keptLayer->discard();
    }
}

void drawTree(Node& root, Canvas& canvas, std::optional<Rgba> background) {
    if (background) {
        canvas.paint(*background);
    }
    drawTree(root, canvas);
}

bool drawTreeUnlessStopped(Node& root, Canvas& canvas, const std::function<bool()>& stops) {
    return DrawingStop::run(stops, [&] { drawTree(root, canvas); });
}

} // namespace marlet::platform::ui
