/*
 * Supplies what a kind of view gets when it overrides nothing: no children and no drawing of its
 * own, with size and baseline taken from the first child.
 */
#include "platform/ui/ViewBlueprint.hpp"

#include "platform/ui/Node.hpp"

namespace marlet::platform::ui {

ViewBlueprint::ViewBlueprint() = default;
ViewBlueprint::ViewBlueprint(const ViewBlueprint&) = default;
ViewBlueprint::~ViewBlueprint() = default;

BlueprintList ViewBlueprint::children(Node&, const Transaction&) const {
    return {};
}

// Counts content as changed each time, so a kind gets its measurements kept only by overriding
// this.
bool ViewBlueprint::sameContent(const ViewBlueprint&) const {
    return false;
}

Size ViewBlueprint::sizeThatFits(Node& node, ProposedSize proposal) const {
    return node.children().empty() ? Size{} : node.child(0).sizeThatFits(proposal);
}

// Each child is sized on its own: beside a 40 by 20 first child, a 100 by 50 second one keeps its
// size.
void ViewBlueprint::placeChildren(Node& node) const {
    for (const auto& child : node.children()) {
        child->place({node.frame().origin, child->sizeThatFits(node.proposal())}, node.proposal());
    }
}

std::optional<double> ViewBlueprint::baseline(Node& node, ProposedSize proposal, bool last) const {
    return node.children().empty() ? std::nullopt : node.child(0).baseline(proposal, last);
}

void ViewBlueprint::draw(Node&, Canvas&) const {}

void ViewBlueprint::drawOver(Node&, Canvas&) const {}

void ViewBlueprint::describe(const Node&, DumpLine&) const {}

} // namespace marlet::platform::ui
