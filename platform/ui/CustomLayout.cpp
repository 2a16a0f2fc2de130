/*
 * Lets a container size and place its children by an algorithm handed in as two functions, and
 * shows the first of several candidates that fits. A layout pass wraps the node's children in
 * subviews, which pass measuring and placing on to their nodes. The algorithm answers the size
 * first and later places the subviews within the node's frame. The fitting container makes its
 * choice anew for each proposal it is asked about, but only placing stores the choice, and that
 * decides which child is shown.
 */
#include "platform/ui/CustomLayout.hpp"

#include "platform/ui/Node.hpp"

namespace marlet::platform::ui {

Size LayoutSubview::sizeThatFits(ProposedSize proposal) const {
    return node_->sizeThatFits(proposal);
}

std::optional<double> LayoutSubview::baseline(ProposedSize proposal) const {
    return node_->baseline(proposal, false);
}

double LayoutSubview::priority() const {
    return node_->attributes().layoutPriority;
}

// Looks on the view itself first, then goes down through first children for as long as the node is
// a component. A value set outside a component therefore wins over one set in its body, and the
// search ends at the first node that is no component or has no child. The pointer returned belongs
// to the node's attributes.
const void* LayoutSubview::layoutValue(std::type_index key) const {
    for (const Node* node = node_;; node = &node->child(0)) {
        for (const LayoutValue& entry : node->attributes().layoutValues) {
            if (entry.key == key) {
                return entry.value.get();
            }
        }
        if (!node->blueprint().isComponent() || node->children().empty()) {
            return nullptr;
        }
    }
}

void LayoutSubview::place(Point position, ProposedSize proposal, UnitPoint anchor) const {
    Size size = node_->sizeThatFits(proposal);
    // The anchor is a fraction of the size: with x = 0.5, a child 40 wide placed at 100 starts at
    // 80.
    Point origin{position.x - anchor.x * size.width, position.y - anchor.y * size.height};
    Node* container = node_->parent();
    if (container && container->environment().layoutDirection == LayoutDirection::rightToLeft) {
        Rect box = container->frame();
        // Mirrors the child within the container's frame. In a frame from 10 to 110, a child 30
        // wide at 20 goes to 10 + 110 - 20 - 30 = 70, so its gap of 10 on the left becomes one of
        // 10 on the right.
        origin.x = box.minX() + box.maxX() - origin.x - size.width;
    }
    node_->place({origin, size}, proposal);
}

namespace {

// Made afresh for each call, since a subview holds a bare pointer to a child node.
LayoutSubviews subviewsOf(Node& node) {
    LayoutSubviews subviews;
    for (const auto& child : node.children()) {
        subviews.emplace_back(*child);
    }
    return subviews;
}

class CustomLayoutBlueprint final : public BlueprintOf<CustomLayoutBlueprint> {
public:
    CustomLayoutBlueprint(detail::AnyLayout layout, std::vector<View> children)
        : layout_(std::move(layout)), children_(std::move(children)) {}

    std::string_view kind() const override { return "layout"; }
    BlueprintList children(Node&, const Transaction&) const override { return blueprintsOf(children_); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        LayoutSubviews subviews = subviewsOf(node);
        return layout_.sizeThatFits(proposal, subviews);
    }
    void placeChildren(Node& node) const override {
        LayoutSubviews subviews = subviewsOf(node);
        layout_.placeSubviews(node.frame(), node.proposal(), subviews);
    }

private:
    detail::AnyLayout layout_;
    std::vector<View> children_;
};

// The candidate placed last, kept with the node. It is 0 until the first placing.
struct Chosen final : NodeData {
    std::size_t index = 0;
};

class ViewThatFitsBlueprint final : public BlueprintOf<ViewThatFitsBlueprint> {
public:
    ViewThatFitsBlueprint(std::vector<View> candidates, std::optional<Axis> axis)
        : candidates_(std::move(candidates)), axis_(axis) {}

    std::string_view kind() const override { return "first-that-fits"; }
    bool sameContent(const ViewBlueprint& p) const override {
        return axis_ == static_cast<const ViewThatFitsBlueprint&>(p).axis_;
    }
    std::unique_ptr<NodeData> makeData() const override { return std::make_unique<Chosen>(); }
    BlueprintList children(Node&, const Transaction&) const override { return blueprintsOf(candidates_); }
    bool showsChild(const Node& node, std::size_t index) const override {
        return node.data<Chosen>().index == index;
    }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        if (node.children().empty()) {
            return {};
        }
        return node.child(choose(node, proposal)).sizeThatFits(proposal);
    }
    void placeChildren(Node& node) const override {
        if (node.children().empty()) {
            return;
        }
        std::size_t index = choose(node, node.proposal());
        // Stored here and not in sizeThatFits, so that a parent trying out other proposals does
        // not change which child is shown.
        node.data<Chosen>().index = index;
        Node& child = node.child(index);
        child.place({node.frame().origin, child.sizeThatFits(node.proposal())}, node.proposal());
    }
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const override {
        return node.children().empty() ? std::nullopt
                                       : node.child(choose(node, proposal)).baseline(proposal, last);
    }

private:
    // Needs at least one child: with none, the last index would wrap around, so callers check
    // first. For a width of 100, ideal widths of 140, 90 and 60 give index 1. The last candidate
    // is the fallback and is not measured here.
    std::size_t choose(Node& node, ProposedSize proposal) const {
        bool horizontal = !axis_ || axis_ == Axis::horizontal;
        bool vertical = !axis_ || axis_ == Axis::vertical;
        // A tested axis is left open to get the ideal length; the other keeps the proposal, so
        // text, say, can still wrap to the given width when only height is tested.
        ProposedSize ideal{horizontal ? std::nullopt : proposal.width,
                           vertical ? std::nullopt : proposal.height};
        for (std::size_t i = 0; i + 1 < node.children().size(); ++i) {
            Size size = node.child(i).sizeThatFits(ideal);
            // An axis without a proposed length fits anything. The small slack keeps rounding in
            // summed lengths from rejecting an exact fit.
            bool fitsWide = !horizontal || !proposal.width || size.width <= *proposal.width + 1e-9;
            bool fitsHigh = !vertical || !proposal.height || size.height <= *proposal.height + 1e-9;
            if (fitsWide && fitsHigh) {
                return i;
            }
        }
        return node.children().size() - 1;
    }

    std::vector<View> candidates_;
    std::optional<Axis> axis_;
};

} // namespace

View detail::customLayout(AnyLayout layout, std::vector<View> children) {
    return View(std::make_shared<CustomLayoutBlueprint>(std::move(layout), std::move(children)));
}

View ViewThatFits(std::vector<View> candidates, std::optional<Axis> axis) {
    return View(std::make_shared<ViewThatFitsBlueprint>(std::move(candidates), axis));
}

} // namespace marlet::platform::ui
