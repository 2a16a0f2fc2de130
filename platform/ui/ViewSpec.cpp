/*
 * Gives the base behaviour of a kind that overrides nothing: it has no children or drawing of its
 * own, and takes size and baseline from its first child.
 */
#include "platform/ui/ViewSpec.hpp"

#include "platform/ui/Node.hpp"

namespace marlet::platform::ui {

SpecList ViewSpec::children(Node&, const Transaction&) const {
    return {};
}

bool ViewSpec::sameContent(const ViewSpec&) const {
    return false;
}

// Later children have no say in the size; without any child the node takes a default Size.
Size ViewSpec::sizeThatFits(Node& node, ProposedSize proposal) const {
    return node.children().empty() ? Size{} : node.child(0).sizeThatFits(proposal);
}

void ViewSpec::placeChildren(Node& node) const {
    for (const auto& child : node.children()) {
        child->place({node.frame().origin, child->sizeThatFits(node.proposal())}, node.proposal());
    }
}

std::optional<double> ViewSpec::baseline(Node& node, ProposedSize proposal, bool last) const {
    return node.children().empty() ? std::nullopt : node.child(0).baseline(proposal, last);
}

void ViewSpec::draw(Node&, Canvas&) const {}

void ViewSpec::drawOver(Node&, Canvas&) const {}

void ViewSpec::describe(const Node&, DumpLine&) const {}

} // namespace marlet::platform::ui
