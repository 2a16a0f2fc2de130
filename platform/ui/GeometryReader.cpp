/*
 * Builds content from the geometry of the node that holds it. children() hands the node's present
 * geometry to the closure and records it in the node's data; placeChildren() compares that record
 * with the geometry the node has now and rebuilds before placing when they differ.
 */
#include "platform/ui/GeometryReader.hpp"

#include "platform/ui/Node.hpp"

namespace marlet::platform::ui {
namespace {

struct ReaderState final : NodeData {
    std::optional<GeometryProxy> builtFor;
};

class GeometryReaderBlueprint final : public BlueprintOf<GeometryReaderBlueprint> {
public:
    explicit GeometryReaderBlueprint(std::function<View(const GeometryProxy&)> content)
        : content_(std::move(content)) {}

    std::string_view kind() const override { return "geometry"; }
    std::unique_ptr<NodeData> makeData() const override { return std::make_unique<ReaderState>(); }
    BlueprintList children(Node& node, const Transaction&) const override {
        GeometryProxy geometry = node.geometry();
        node.data<ReaderState>().builtFor = geometry;
        return {content_(geometry).blueprint()};
    }
    Size sizeThatFits(Node&, ProposedSize proposal) const override { return proposal.orDefault({10, 10}); }
    void placeChildren(Node& node) const override {
        // An empty builtFor differs from any geometry. The whole proxy is compared, so a named
        // space's moved origin forces a rebuild even when the window frame stays.
        if (node.data<ReaderState>().builtFor != node.geometry()) {
            node.rebuild(node.pendingTransaction());
        }
        ProposedSize offered = ProposedSize::of(node.frame().size);
        for (const auto& child : node.children()) {
            child->place({node.frame().origin, child->sizeThatFits(offered)}, offered);
        }
    }

private:
    std::function<View(const GeometryProxy&)> content_;
};

} // namespace

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
    return View(std::make_shared<GeometryReaderBlueprint>(std::move(content)));
}

} // namespace marlet::platform::ui
