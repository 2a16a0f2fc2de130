/*
 * Shows content through the scroll view's frame at an offset kept in the node's ScrollState.
 * Layout settles that state: it measures the content, turns a waiting `scrollTo` request or the
 * wish to follow the end into an offset, clamps it and places the content. The bar is drawn from
 * what layout left there. A person's scroll changes only the state and asks for another layout,
 * which moves the content.
 */
#include "platform/ui/ScrollView.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/Format.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ScrollProbe.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>

namespace marlet::platform::ui {
namespace {

// The bar: 5 points thick, 2 in from the scroll view's edge; its lane keeps 2 more clear beside it.
constexpr double indicatorThickness = 5;
constexpr double indicatorMargin = 2;
// The header writes the lane out as a number; the build stops when it no longer matches the bar: 5
// + 2 * 2 = 9.
static_assert(scrollIndicatorLane == indicatorThickness + 2 * indicatorMargin);

class ScrollBlueprint final : public BlueprintOf<ScrollBlueprint> {
public:
    ScrollBlueprint(ScrollOptions options, View content)
        : options_(std::move(options)), content_(std::move(content)) {}

    std::string_view kind() const override { return "scroll"; }
    bool sameContent(const ViewBlueprint& previous) const override {
        const auto& p = static_cast<const ScrollBlueprint&>(previous).options_;
        return options_.axis == p.axis && options_.showsIndicators == p.showsIndicators &&
               options_.followsEnd == p.followsEnd && options_.controller == p.controller;
    }
    std::unique_ptr<NodeData> makeData() const override {
        auto state = std::make_unique<ScrollState>();
        state->axis = options_.axis;
        state->following = options_.followsEnd;
        state->followsEnd = options_.followsEnd;
        return state;
    }
    BlueprintList children(Node&, const Transaction&) const override { return {content_.blueprint()}; }
    bool clipsContent() const override { return true; }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        if (proposal.width && proposal.height) {
            return {*proposal.width, *proposal.height};
        }
        Size content =
            node.children().empty() ? Size{} : node.child(0).sizeThatFits(contentProposal(proposal));
        return {proposal.width.value_or(content.width), proposal.height.value_or(content.height)};
    }
    void placeChildren(Node& node) const override {
        if (node.children().empty()) {
            return;
        }
        auto& state = node.data<ScrollState>();
        Node& content = node.child(0);
        state.viewport = node.frame().size;
        // Cleared first because placeContent reads it: a lane left from an earlier layout would
        // still narrow the room after the content has come to fit.
        state.indicatorInset = 0;
        ProposedSize offered = contentProposal(ProposedSize::of(state.viewport));
        state.contentSize = content.sizeThatFits(offered);
        if (options_.showsIndicators &&
            along(state.contentSize, options_.axis) > along(state.viewport, options_.axis)) {
            // The bar takes a lane of its own beside the content rather than lying over its edge.
            state.indicatorInset = scrollIndicatorLane;
            // The narrower breadth can change the content's length, so it is measured again: in a
            // viewport 300 by 200, content 500 high is now offered 291 across.
            offered = contentProposal(ProposedSize::of(insetViewport(state)));
            state.contentSize = content.sizeThatFits(offered);
        }
        // The content is placed once where it shows; a request to scroll to a view of it places it
        // first to find where that view lies.
        if (auto request = options_.controller ? options_.controller->takeRequest() : std::nullopt) {
            // The old offset does for this placing: `start` is a difference of two frames that
            // both carry it, so it cancels out. The request is used up even when no view has the
            // id, and the offset then stays.
            placeContent(node, offered);
            if (Node* target = findByIdOf(content, request->first)) {
                double start = along(Size{target->frame().minX() - content.frame().minX(),
                                          target->frame().minY() - content.frame().minY()},
                                     options_.axis);
                double anchor = options_.axis == Axis::horizontal ? request->second.x : request->second.y;
                double room =
                    along(state.viewport, options_.axis) - along(target->frame().size, options_.axis);
                // With a target 40 high starting at 500 in a viewport 200 high, `room` is 160: an
                // anchor y of 0 gives offset 500, 0.5 gives 420 and 1 gives 340.
                state.offset = start - anchor * room;
                // Otherwise the step below would put the offset back at the end. A person's scroll
                // that reaches the end turns following on again.
                state.following = false;
            }
        }
        if (state.following) {
            state.offset = state.maxOffset();
        }
        // Content that shrank or a target near the end can leave the offset out of range: 500 in
        // content 600 long with 200 visible becomes 400.
        state.offset = std::clamp(state.offset, 0.0, state.maxOffset());
        placeContent(node, offered);
    }
    void drawOver(Node& node, Canvas& canvas) const override {
        const auto& state = node.data<ScrollState>();
        double length = along(state.contentSize, options_.axis);
        double visible = along(state.viewport, options_.axis);
        if (!options_.showsIndicators || length <= visible || length <= 0) {
            return;
        }
        Rect f = node.frame();
        // The bar's length is the visible share of the view: 200 visible of 500 gives 80, leaving
        // 120 to travel, so offset 150 of 300 puts it at 60. `travel` is taken after the minimum
        // of 16, so a short bar still stops at the edge at the largest offset.
        double knob = std::max(visible * visible / length, 16.0);
        double travel = visible - knob;
        double at = state.maxOffset() > 0 ? state.offset / state.maxOffset() * travel : 0;
        constexpr double fromEdge = indicatorThickness + indicatorMargin;
        Rect bar = options_.axis == Axis::vertical
                       ? Rect{{f.maxX() - fromEdge, f.minY() + at}, {indicatorThickness, knob}}
                       : Rect{{f.minX() + at, f.maxY() - fromEdge}, {knob, indicatorThickness}};
        Color ink = node.environment().colorScheme == ColorScheme::dark ? Color::white() : Color::black();
        canvas.fill(Shape::capsule().path(bar), ink.opacity(0.35), bar);
    }
    void describe(const Node& node, DumpLine& line) const override {
        const auto& state = node.data<ScrollState>();
        line.add("offset", state.offset);
        line.add("content", formatSize(state.contentSize));
        if (options_.showsIndicators) {
            line.flag("indicators");
        }
    }

private:
    static std::string formatSize(Size s);
    static Node* findByIdOf(Node& root, const Id& id) {
        auto found = findAll(root, [&](const Node& n) { return n.attributes().id == id; });
        return found.empty() ? nullptr : found.front();
    }
    ProposedSize contentProposal(ProposedSize p) const {
        return options_.axis == Axis::vertical ? ProposedSize{p.width, std::nullopt}
                                               : ProposedSize{std::nullopt, p.height};
    }
    // The room the content has across the axis: the viewport less the bar's lane while it shows.
    Size insetViewport(const ScrollState& state) const {
        // A viewport narrower than the lane leaves no room rather than a negative one.
        return options_.axis == Axis::vertical
                   ? Size{std::max(state.viewport.width - state.indicatorInset, 0.0), state.viewport.height}
                   : Size{state.viewport.width, std::max(state.viewport.height - state.indicatorInset, 0.0)};
    }
    // Content narrower than that room across the axis is centred in it.
    void placeContent(Node& node, ProposedSize offered) const {
        const auto& state = node.data<ScrollState>();
        Rect f = node.frame();
        Size room = insetViewport(state);
        // Across the axis, content 251 wide in a room of 291 starts 20 in; content wider than the
        // room starts at the edge.
        Point origin = options_.axis == Axis::vertical
                           ? Point{f.minX() + std::max(room.width - state.contentSize.width, 0.0) / 2,
                                   f.minY() - state.offset}
                           : Point{f.minX() - state.offset,
                                   f.minY() + std::max(room.height - state.contentSize.height, 0.0) / 2};
        node.child(0).place({origin, state.contentSize}, offered);
    }

    ScrollOptions options_;
    View content_;
};

std::string ScrollBlueprint::formatSize(Size s) {
    return formatNumber(s.width) + "x" + formatNumber(s.height);
}

} // namespace

void ScrollController::scrollTo(Id id, UnitPoint anchor) {
    // A second request before the next layout replaces the first. Nothing here asks for that
    // layout.
    request_ = std::pair(std::move(id), anchor);
}

View ScrollView(View content) {
    return ScrollView(ScrollOptions{}, std::move(content));
}

View ScrollView(ScrollOptions options, View content) {
    return View(std::make_shared<ScrollBlueprint>(std::move(options), std::move(content)));
}

Node* enclosingScrollView(const Node& node) {
    // The walk starts at the parent, so a scroll view is never its own answer.
    for (Node* up = node.parent(); up; up = up->parent()) {
        if (up->dataIf<ScrollState>()) {
            return up;
        }
    }
    return nullptr;
}

void scrollAsPerson(Node& scroll, double delta) {
    // The offset moves before the probes are told, so they hear of the new place, with the sizes
    // of the last layout. `scroll` must be a scroll view's own node, as its data is read as
    // ScrollState.
    scroll.data<ScrollState>().scrollBy(delta);
    scroll.graph().setNeedsLayout();
    ScrollProbe::tellLiveScrollEnded(scroll);
}

} // namespace marlet::platform::ui
