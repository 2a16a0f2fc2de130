#include "platform/ui/TreeDrawing.hpp"

#include "platform/ui/Node.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/Renderer.hpp"

#include <memory>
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
    Rect drawnBoundsWithin(std::size_t count) const override {
        Rect bounds = ui::drawnBounds(node_, count);
        for (std::size_t i = 0; i < node_.children().size(); ++i) {
            if (node_.blueprint().showsChild(node_, i) && !node_.child(i).attributes().hidden) {
                bounds = unite(bounds, subtreeDrawnBounds(node_.child(i)));
            }
        }
        return bounds;
    }
    void drawContent(Canvas& canvas) override { ui::drawContent(node_, canvas); }
    std::unique_ptr<KeptLayer>& keptLayer() override { return node_.keptLayer; }
    std::optional<Rect> seenThrough() const override { return ui::seenThrough(node_); }

private:
    Node& node_;
};

} // namespace

void drawTree(Node& node, Canvas& canvas) {
    if (node.attributes().hidden) {
        return;
    }
    NodeDrawing drawing(node);
    drawWithEffects(drawing, canvas);
}

void drawTree(Node& root, Canvas& canvas, std::optional<Rgba> background) {
    if (background) {
        canvas.paint(*background);
    }
    drawTree(root, canvas);
}

} // namespace marlet::platform::ui
