/*
 * Puts a Control into the view tree through a blueprint whose node data owns it. The blueprint
 * carries the closures and the control's type, while the control lives in the node and so outlasts
 * the blueprints that come and go with rebuilds. Measuring, placing, drawing and describing are
 * handed straight to the control.
 */
#include "platform/ui/Hosted.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "platform/ui/render/Canvas.hpp"

namespace marlet::platform::ui {
namespace {

struct HostedData final : NodeData {
    // Leaving the tree takes the control out of its window.
    ~HostedData() override {
        if (control) {
            control->detach();
        }
    }
    bool keptWhileAway() const override { return false; }
    std::unique_ptr<Control> control;
};

class HostedBlueprint final : public BlueprintOf<HostedBlueprint> {
public:
    HostedBlueprint(std::type_index type, std::function<std::unique_ptr<Control>()> make,
                    std::function<void(Control&)> update)
        : type_(type), make_(std::move(make)), update_(std::move(update)) {}

    std::string_view kind() const override { return "control"; }
    std::string_view kindOf(const Node& node) const override { return control(node).kind(); }
    std::string ownIdentifier(const Node& node) const override { return control(node).identifier; }
    // All hosted controls share this one blueprint class, so the control's own type has to tell
    // them apart.
    std::type_index identity() const override { return type_; }
    std::unique_ptr<NodeData> makeData() const override {
        auto data = std::make_unique<HostedData>();
        data->control = make_();
        return data;
    }
    BlueprintList children(Node& node, const Transaction&) const override {
        Control& c = control(node);
        // Attaching is repeated on each build, which carries a changed environment into the
        // control. It comes before update_, so that the closure meets a control that already has
        // its host and surroundings.
        c.attach(node.graph().controlHost(), node.environment());
        update_(c);
        return {};
    }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        return control(node).sizeThatFits(proposal);
    }
    void placeChildren(Node& node) const override { control(node).placed(node.frame()); }
    void draw(Node& node, Canvas& canvas) const override { control(node).draw(canvas); }
    bool isHittable(const Node&) const override { return true; }
    void describe(const Node& node, DumpLine& line) const override { control(node).describe(line); }
    std::string textContent(const Node& node) const override { return control(node).textContent(); }

private:
    static Control& control(const Node& node) { return *node.data<HostedData>().control; }

    std::type_index type_;
    std::function<std::unique_ptr<Control>()> make_;
    std::function<void(Control&)> update_;
};

} // namespace

View detail::hosted(std::type_index type, std::function<std::unique_ptr<Control>()> make,
                    std::function<void(Control&)> update) {
    return View(std::make_shared<HostedBlueprint>(type, std::move(make), std::move(update)));
}

Control* hostedControl(const Node& node) {
    // The blueprint's type is checked before the data is read, because nodes of other blueprints
    // hold another kind of NodeData, or none. Such nodes give null.
    auto* data = dynamic_cast<const HostedBlueprint*>(&node.blueprint()) ? &node.data<HostedData>() : nullptr;
    return data ? data->control.get() : nullptr;
}

} // namespace marlet::platform::ui
