// The modifiers that wrap a view in a layout of their own: padding, fixed and flexible frames, fixed
// size, and a view behind or over another.
#include "platform/ui/Dump.hpp"
#include "platform/ui/Format.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/View.hpp"

#include <algorithm>

namespace marlet::platform::ui {
namespace {

// Gives the inset on the left-hand side of the screen, since frames grow from minX: in right to
// left that is the trailing inset. PaddingBlueprint adds it to the frame's minX to find the
// child's x.
double leadingEdge(const Node& node, const EdgeInsets& insets) {
    return node.environment().layoutDirection == LayoutDirection::rightToLeft ? insets.trailing
                                                                              : insets.leading;
}

// Where a child of `size` goes inside `box` for an alignment; leading is on the right in right to left.
Point aligned(const Node& node, Alignment alignment, Rect box, Size size) {
    // Negative when the child is wider than the box. A child of 140 in a box of 100 leaves -40, so
    // centred it starts at -20 and sticks out equally on both sides, while trailing starts it at
    // -40.
    double free = box.size.width - size.width;
    double x = alignment.horizontal == HorizontalAlignment::center    ? free / 2
               : alignment.horizontal == HorizontalAlignment::leading ? 0
                                                                      : free;
    // Mirrors the offset: leading goes from 0 to the whole free width and trailing from the free
    // width to 0. Centre is the same either way, so it is left out.
    if (node.environment().layoutDirection == LayoutDirection::rightToLeft &&
        alignment.horizontal != HorizontalAlignment::center) {
        x = free - x;
    }
    double spare = box.size.height - size.height;
    // The vertical axis is not mirrored, and whatever is neither top nor bottom is centred.
    double y = alignment.vertical == VerticalAlignment::top      ? 0
               : alignment.vertical == VerticalAlignment::bottom ? spare
                                                                 : spare / 2;
    return {box.minX() + x, box.minY() + y};
}

// The baseline of a frame's child, offered `offered` and aligned in a frame of `box`.
std::optional<double> alignedBaseline(Node& node, Alignment alignment, ProposedSize offered, Size box,
                                      bool last) {
    // An empty content makes no child node, so each use of child(0) in these wrappers has to come
    // after such a test.
    if (node.children().empty()) {
        return std::nullopt;
    }
    // The child's baseline counts from its own top, so the child is measured to learn where that
    // top falls in the frame. In a box 100 high, a centred child of 20 starts at 40; its baseline
    // at 15 becomes 55 for the frame.
    Size size = node.child(0).sizeThatFits(offered);
    auto inside = node.child(0).baseline(offered, last);
    double top = aligned(node, alignment, {{0, 0}, box}, size).y;
    return inside ? std::optional(*inside + top) : std::nullopt;
}

// Holds the one wrapped view. Its blueprint may be null in contentList; Node::reconcile skips null
// entries, which is how a wrapper ends up without children.
class WrapperBase {
protected:
    explicit WrapperBase(View content) : content_(std::move(content)) {}
    BlueprintList contentList() const { return {content_.blueprint()}; }
    View content_;
};

// Takes the insets off the proposal, lets the child answer, and adds them back. With horizontal
// insets of 10 and 10 and a proposed width of 100, the child is offered 80; if it takes 50, the
// padding is 70 wide.
class PaddingBlueprint final : public BlueprintOf<PaddingBlueprint>, WrapperBase {
public:
    PaddingBlueprint(EdgeInsets insets, View content) : WrapperBase(std::move(content)), insets_(insets) {}

    std::string_view kind() const override { return "padding"; }
    // The cast relies on the caller: Node::reconcile updates a node only with a blueprint of the
    // same identity. The content is not compared here or in the other wrappers, because the
    // child's own node compares it when it is updated.
    bool sameContent(const ViewBlueprint& p) const override {
        return insets_ == static_cast<const PaddingBlueprint&>(p).insets_;
    }
    BlueprintList children(Node&, const Transaction&) const override { return contentList(); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        if (node.children().empty()) {
            return {std::max(insets_.width(), 0.0), std::max(insets_.height(), 0.0)};
        }
        Size content = node.child(0).sizeThatFits(inner(proposal));
        // Insets may be negative and exceed the content, so the sum is held at zero to keep a size
        // from going below it.
        return {std::max(content.width + insets_.width(), 0.0),
                std::max(content.height + insets_.height(), 0.0)};
    }
    void placeChildren(Node& node) const override {
        if (node.children().empty()) {
            return;
        }
        // Measures with the proposal the frame was placed with, reduced as in sizeThatFits, so the
        // child gets the size that the padding was computed from.
        ProposedSize p = inner(node.proposal());
        Size size = node.child(0).sizeThatFits(p);
        Rect f = node.frame();
        node.child(0).place({{f.minX() + leadingEdge(node, insets_), f.minY() + insets_.top}, size}, p);
    }
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const override {
        auto inside = node.children().empty() ? std::nullopt : node.child(0).baseline(inner(proposal), last);
        return inside ? std::optional(*inside + insets_.top) : std::nullopt;
    }
    void describe(const Node&, DumpLine& line) const override {
        line.add("insets", formatNumber(insets_.top) + "," + formatNumber(insets_.leading) + "," +
                               formatNumber(insets_.bottom) + "," + formatNumber(insets_.trailing));
    }

private:
    // An absent proposal stays absent, so the child still chooses freely on that axis. A present
    // one stops at zero: 10 less insets of 16 offers 0, not -6.
    ProposedSize inner(ProposedSize p) const {
        auto less = [](std::optional<double> v, double by) {
            return v ? std::optional(std::max(*v - by, 0.0)) : std::nullopt;
        };
        return {less(p.width, insets_.width()), less(p.height, insets_.height())};
    }
    EdgeInsets insets_;
};

// A given width or height replaces both what the child is offered and what the frame reports on
// that axis. An axis left out passes the proposal through and takes the child's size.
class FrameBlueprint final : public BlueprintOf<FrameBlueprint>, WrapperBase {
public:
    FrameBlueprint(std::optional<double> width, std::optional<double> height, Alignment alignment,
                   View content)
        : WrapperBase(std::move(content)), width_(width), height_(height), alignment_(alignment) {}

    std::string_view kind() const override { return "frame"; }
    bool sameContent(const ViewBlueprint& p) const override {
        const auto& o = static_cast<const FrameBlueprint&>(p);
        return width_ == o.width_ && height_ == o.height_ && alignment_ == o.alignment_;
    }
    BlueprintList children(Node&, const Transaction&) const override { return contentList(); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        // With both sides given the answer depends on neither proposal nor child, so the child is
        // not measured.
        if (width_ && height_) {
            return {*width_, *height_};
        }
        Size content = node.children().empty() ? Size{} : node.child(0).sizeThatFits(inner(proposal));
        return {width_.value_or(content.width), height_.value_or(content.height)};
    }
    void placeChildren(Node& node) const override {
        if (node.children().empty()) {
            return;
        }
        ProposedSize p = inner(node.proposal());
        Size size = node.child(0).sizeThatFits(p);
        // The child keeps the size it chose, even where that is larger than the frame; nothing
        // here clips or shrinks it, and the alignment decides on which side it sticks out.
        node.child(0).place({aligned(node, alignment_, node.frame(), size), size}, p);
    }
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const override {
        // The frame size is worked out from the proposal instead of read from node.frame(), so a
        // layout can ask for the baseline before this node is placed.
        return alignedBaseline(node, alignment_, inner(proposal), sizeThatFits(node, proposal), last);
    }

private:
    ProposedSize inner(ProposedSize p) const {
        return {width_ ? width_ : p.width, height_ ? height_ : p.height};
    }
    std::optional<double> width_;
    std::optional<double> height_;
    Alignment alignment_;
};

// One axis of a flexible frame.
struct Bounds {
    // An absent least or most leaves that side without a limit of its own, and an absent ideal
    // leaves the choice to the child when nothing is proposed.
    std::optional<double> least, ideal, most;

    // An ideal alone does not count, as it matters only when there is no proposal.
    bool flexible() const { return least || most; }
    // What the child is offered: the proposal, or the ideal in its place, held within the limits.
    // With neither, the result stays absent even if limits exist, so the child answers with its
    // natural size and choose applies the limits afterwards.
    std::optional<double> offer(std::optional<double> proposed) const {
        std::optional<double> v = proposed ? proposed : ideal;
        if (v && least) {
            v = std::max(*v, *least);
        }
        if (v && most) {
            v = std::min(*v, *most);
        }
        return v;
    }
    // The frame's own length, given the child's. Without a proposal it is the ideal or the child's
    // length, held within the limits.
    double choose(std::optional<double> proposed, double child) const {
        if (!proposed) {
            double v = ideal.value_or(child);
            v = most ? std::min(v, *most) : v;
            return least ? std::max(v, *least) : v;
        }
        // A missing limit is replaced by the child's length, so the frame stretches only towards a
        // side that has one. With most 200 and a child of 80, a proposal of 150 gives 150, 500
        // gives 200 and 50 gives 80. With no limits both bounds are the child's length, and so is
        // the result.
        double lower = least.value_or(child);
        double upper = most.value_or(child);
        // The lower bound is applied last and so wins: with least 100, no most and a child of 60,
        // the inner minimum is at most 60 and the result is 100.
        return std::max(lower, std::min(*proposed, upper));
    }
    bool operator==(const Bounds&) const = default;
};

// Treats width and height as two independent Bounds: offer decides what the child is asked with,
// choose what the frame then reports.
class FlexibleFrameBlueprint final : public BlueprintOf<FlexibleFrameBlueprint>, WrapperBase {
public:
    FlexibleFrameBlueprint(FlexibleFrame f, View content)
        : WrapperBase(std::move(content)), width_{f.minWidth, f.idealWidth, f.maxWidth},
          height_{f.minHeight, f.idealHeight, f.maxHeight}, alignment_(f.alignment) {}

    std::string_view kind() const override { return "frame"; }
    bool sameContent(const ViewBlueprint& p) const override {
        const auto& o = static_cast<const FlexibleFrameBlueprint&>(p);
        return width_ == o.width_ && height_ == o.height_ && alignment_ == o.alignment_;
    }
    BlueprintList children(Node&, const Transaction&) const override { return contentList(); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        // The child has to be measured first, because choose falls back on its length for each
        // absent limit.
        Size content = node.children().empty() ? Size{} : node.child(0).sizeThatFits(inner(proposal));
        return {width_.choose(proposal.width, content.width),
                height_.choose(proposal.height, content.height)};
    }
    // The child is offered the frame's own size along the bounded axes, so a text wider than the
    // frame's maximum is cut to it.
    void placeChildren(Node& node) const override {
        if (node.children().empty()) {
            return;
        }
        ProposedSize p = node.proposal();
        // Matters most when nothing was proposed. With a maximum of 200 and no ideal, a text of
        // 500 is first measured freely and the frame settles on 200; offering the child 200 now
        // makes it fit itself to that.
        if (width_.flexible()) {
            p.width = node.frame().size.width;
        }
        if (height_.flexible()) {
            p.height = node.frame().size.height;
        }
        ProposedSize offered = inner(p);
        Size size = node.child(0).sizeThatFits(offered);
        node.child(0).place({aligned(node, alignment_, node.frame(), size), size}, offered);
    }
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const override {
        return alignedBaseline(node, alignment_, inner(proposal), sizeThatFits(node, proposal), last);
    }
    // The kind is "frame" for fixed frames too, so this flag tells the two apart in the dump.
    void describe(const Node&, DumpLine& line) const override { line.flag("flexible"); }

private:
    ProposedSize inner(ProposedSize p) const { return {width_.offer(p.width), height_.offer(p.height)}; }

    Bounds width_;
    Bounds height_;
    Alignment alignment_;
};

// Withholds the proposal on the chosen axes, so the child takes its natural length there, and
// adopts the child's size as its own. The result may be larger than what was proposed.
class FixedSizeBlueprint final : public BlueprintOf<FixedSizeBlueprint>, WrapperBase {
public:
    FixedSizeBlueprint(bool horizontal, bool vertical, View content)
        : WrapperBase(std::move(content)), horizontal_(horizontal), vertical_(vertical) {}

    std::string_view kind() const override { return "fixed-size"; }
    bool sameContent(const ViewBlueprint& p) const override {
        const auto& o = static_cast<const FixedSizeBlueprint&>(p);
        return horizontal_ == o.horizontal_ && vertical_ == o.vertical_;
    }
    BlueprintList children(Node&, const Transaction&) const override { return contentList(); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        return node.children().empty() ? Size{} : node.child(0).sizeThatFits(inner(proposal));
    }
    void placeChildren(Node& node) const override {
        if (!node.children().empty()) {
            // The frame already has the child's size, so no alignment is needed. The child is
            // given the reduced proposal, the one it was measured with.
            node.child(0).place(node.frame(), inner(node.proposal()));
        }
    }
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const override {
        return node.children().empty() ? std::nullopt : node.child(0).baseline(inner(proposal), last);
    }

private:
    ProposedSize inner(ProposedSize p) const {
        return {horizontal_ ? std::nullopt : p.width, vertical_ ? std::nullopt : p.height};
    }
    bool horizontal_;
    bool vertical_;
};

// A view with another behind or over it: the other is offered the view's size and aligned to it.
class LayeredBlueprint final : public BlueprintOf<LayeredBlueprint>, WrapperBase {
public:
    LayeredBlueprint(bool behind, View other, Alignment alignment, View content)
        : WrapperBase(std::move(content)), behind_(behind), other_(std::move(other)), alignment_(alignment) {}

    std::string_view kind() const override { return behind_ ? "background" : "overlay"; }
    bool sameContent(const ViewBlueprint& p) const override {
        const auto& o = static_cast<const LayeredBlueprint&>(p);
        return behind_ == o.behind_ && alignment_ == o.alignment_;
    }
    // The order matters to primary: a background puts the other view at index 0 and the content at
    // 1, an overlay the reverse.
    BlueprintList children(Node&, const Transaction&) const override {
        BlueprintList both = behind_ ? BlueprintList{other_.blueprint(), content_.blueprint()}
                                     : BlueprintList{content_.blueprint(), other_.blueprint()};
        // An empty view has a null blueprint. Dropping it shifts the remaining view to index 0,
        // which primary allows for.
        std::erase(both, nullptr);
        return both;
    }
    // Only the content counts: the other view never makes the whole larger, and without content
    // the size is zero.
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        Node* main = primary(node);
        return main ? main->sizeThatFits(proposal) : Size{};
    }
    void placeChildren(Node& node) const override {
        Node* main = primary(node);
        if (main) {
            main->place({node.frame().origin, main->sizeThatFits(node.proposal())}, node.proposal());
        }
        // Read after the content is placed, so it includes the content's offset, and the other
        // view moves along with it. Without content the node's own frame serves as the box.
        Rect box = main ? main->frame() : node.frame();
        for (const auto& child : node.children()) {
            if (child.get() != main) {
                // The other view is free to answer with a different size than the one offered; it
                // is then aligned to the box and may reach beyond it.
                ProposedSize offered = ProposedSize::of(box.size);
                Size size = child->sizeThatFits(offered);
                child->place({aligned(node, alignment_, box, size), size}, offered);
            }
        }
    }
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const override {
        Node* main = primary(node);
        return main ? main->baseline(proposal, last) : std::nullopt;
    }

private:
    // Finds the content's node by position, or null when the content is empty. It sits at index 1
    // only for a background whose other view also made a node; an overlay, or a background with an
    // empty other view, has it at 0.
    Node* primary(Node& node) const {
        if (content_.isEmpty() || node.children().empty()) {
            return nullptr;
        }
        bool otherShown = !other_.isEmpty() && node.children().size() > 1;
        return &node.child(behind_ && otherShown ? 1 : 0);
    }

    bool behind_;
    View other_;
    Alignment alignment_;
};

// The wrapper of `content`, carrying its layout values on to the layout around them both.
View wrapping(const View& content, std::shared_ptr<ViewBlueprint> wrapper) {
    // A layout looks at its direct children, which are now wrappers, so values set on the content
    // would be hidden from it. Through several wrappers they are carried on at each step. Other
    // attributes, such as the id and offset, stay with the content.
    if (content.blueprint()) {
        wrapper->attributes.layoutValues = content.blueprint()->attributes.layoutValues;
    }
    return View(std::move(wrapper));
}

} // namespace

View View::padding(double all) const {
    return padding(EdgeInsets::all(all));
}

View View::padding(EdgeInsets insets) const {
    // The view is copied into the blueprint and itself left unchanged, so the order of chained
    // modifiers is the order of nesting, the last one outermost.
    return wrapping(*this, std::make_shared<PaddingBlueprint>(insets, *this));
}

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    return wrapping(*this, std::make_shared<FrameBlueprint>(width, height, alignment, *this));
}

View View::frame(FlexibleFrame frame) const {
    return wrapping(*this, std::make_shared<FlexibleFrameBlueprint>(frame, *this));
}

View View::fixedSize(bool horizontal, bool vertical) const {
    return wrapping(*this, std::make_shared<FixedSizeBlueprint>(horizontal, vertical, *this));
}

View View::background(View behind, Alignment alignment) const {
    // The flag alone separates a background from an overlay: it sets the kind and the order of the
    // children.
    return wrapping(*this, std::make_shared<LayeredBlueprint>(true, std::move(behind), alignment, *this));
}

View View::background(Paint paint) const {
    // A paint becomes a filled rectangle, which is then offered the view's size like any other
    // background.
    return background(Shape::rectangle().fill(std::move(paint)));
}

View View::overlay(View over, Alignment alignment) const {
    return wrapping(*this, std::make_shared<LayeredBlueprint>(false, std::move(over), alignment, *this));
}

} // namespace marlet::platform::ui
