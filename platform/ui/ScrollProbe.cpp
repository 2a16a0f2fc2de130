/*
 * Links a shared probe to its node in the view tree and reads what the scroll view round it shows.
 * Layout attaches the probe and the end of the node's data detaches it; in between, each question
 * walks up from the node to the scroll view's state. Ends of scrolls travel the other way, from
 * the scroll view down to the probes in it.
 */
#include "platform/ui/ScrollProbe.hpp"

#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewBlueprint.hpp"

namespace marlet::platform::ui {
namespace {

// The probe holds a bare pointer to the node, so this data clears it when it goes. Both fields
// stay null until the first layout.
struct ProbeData final : NodeData {
    std::shared_ptr<ScrollProbe> probe;
    const Node* node = nullptr;
    ~ProbeData() override {
        if (probe) {
            probe->detach(node);
        }
    }
    bool keptWhileAway() const override { return false; }
};

class ScrollProbeBlueprint final : public BlueprintOf<ScrollProbeBlueprint> {
public:
    explicit ScrollProbeBlueprint(std::shared_ptr<ScrollProbe> probe) : probe_(std::move(probe)) {}

    std::string_view kind() const override { return "scroll-probe"; }
    bool sameContent(const ViewBlueprint& previous) const override {
        return probe_ == static_cast<const ScrollProbeBlueprint&>(previous).probe_;
    }
    std::unique_ptr<NodeData> makeData() const override { return std::make_unique<ProbeData>(); }
    Size sizeThatFits(Node&, ProposedSize proposal) const override { return proposal.orDefault({0, 0}); }
    // A new probe for the same place takes it over from the old one.
    void didLayout(Node& node) const override {
        auto& data = node.data<ProbeData>();
        if (data.probe != probe_) {
            if (data.probe) {
                data.probe->detach(&node);
            }
            data.probe = probe_;
            data.node = &node;
        }
        probe_->attach(&node);
    }

private:
    std::shared_ptr<ScrollProbe> probe_;
};

ScrollVisibility visibilityOf(const Node& scroll) {
    const auto& state = scroll.data<ScrollState>();
    Point at = state.axis == Axis::vertical ? Point{0, state.offset} : Point{state.offset, 0};
    return {{at, state.viewport}, {{0, 0}, state.contentSize}, true};
}

} // namespace

ScrollProbe::~ScrollProbe() = default;

void ScrollProbe::detach(const Node* node) {
    // A probe may have moved to another node by the time the old one lets go, so a node it no
    // longer sits at must not clear it.
    if (node_ == node) {
        node_ = nullptr;
    }
}

std::optional<ScrollVisibility> ScrollProbe::visibility() const {
    Node* scroll = node_ ? enclosingScrollView(*node_) : nullptr;
    if (!scroll) {
        return std::nullopt;
    }
    return visibilityOf(*scroll);
}

void ScrollProbe::tellLiveScrollEnded(Node& scroll) {
    ScrollVisibility seen = visibilityOf(scroll);
    auto probes = findAll(scroll, [&scroll](const Node& n) {
        // Probes of a scroll view nested in this one are left out: their innermost scroll view did
        // not move.
        return n.dataIf<ProbeData>() && enclosingScrollView(n) == &scroll;
    });
    for (Node* node : probes) {
        std::shared_ptr<ScrollProbe> probe = node->data<ProbeData>().probe;
        if (probe && probe->liveScrollEnded) {
            // Called through a copy, so a callback that replaces `liveScrollEnded` does not
            // destroy the function while it runs.
            auto told = probe->liveScrollEnded;
            told(seen);
        }
    }
}

View ScrollProbeView(std::shared_ptr<ScrollProbe> probe) {
    return View(std::make_shared<ScrollProbeBlueprint>(std::move(probe)));
}

} // namespace marlet::platform::ui
