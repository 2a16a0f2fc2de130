/*
 * Makes two views, one that can be clicked and one that draws itself, by wrapping a blueprint in a
 * View. The blueprints hold what the caller passed in and read changing state, such as whether the
 * node is pressed or enabled, from the Node given to each call.
 */
#include "platform/ui/Button.hpp"

#include "platform/ui/Node.hpp"

namespace marlet::platform::ui {
namespace {

class ButtonBlueprint final : public BlueprintOf<ButtonBlueprint> {
public:
    ButtonBlueprint(View label, std::function<void()> action, ButtonStyle style)
        : label_(std::move(label)), action_(std::move(action)), style_(std::move(style)) {}

    std::string_view kind() const override { return "button"; }
    // With a style, the one child is what the style returns for the node's present pressed state,
    // so a press shows only when the children are built again.
    BlueprintList children(Node& node, const Transaction&) const override {
        return {(style_ ? style_(label_, node.isPressed) : label_).blueprint()};
    }
    // A disabled node gets an empty function, so there is nothing to run.
    std::function<void()> action(const Node& node) const override {
        return node.environment().isEnabled ? action_ : nullptr;
    }
    bool showsPressed() const override { return static_cast<bool>(style_); }
    std::string textContent(const Node& node) const override {
        return node.children().empty() ? std::string() : childText(node.child(0));
    }

private:
    // Searches depth first and stops at the first text that is not empty: where a picture without
    // text stands before a title, the title is the answer.
    static std::string childText(const Node& node) {
        std::string text = node.blueprint().textContent(node);
        for (const auto& child : node.children()) {
            if (!text.empty()) {
                break;
            }
            text = childText(*child);
        }
        return text;
    }

    View label_;
    std::function<void()> action_;
    ButtonStyle style_;
};

class CanvasBlueprint final : public BlueprintOf<CanvasBlueprint> {
public:
    explicit CanvasBlueprint(std::function<void(Canvas&, const Rect&)> draw) : draw_(std::move(draw)) {}

    std::string_view kind() const override { return "canvas"; }
    // Takes the proposal as it is, and 10 for a dimension that is not proposed.
    Size sizeThatFits(Node&, ProposedSize proposal) const override { return proposal.orDefault({10, 10}); }
    void draw(Node& node, Canvas& canvas) const override { draw_(canvas, node.frame()); }
    bool isHittable(const Node&) const override { return true; }

private:
    std::function<void(Canvas&, const Rect&)> draw_;
};

} // namespace

View Button(View label, std::function<void()> action, ButtonStyle style) {
    return View(std::make_shared<ButtonBlueprint>(std::move(label), std::move(action), std::move(style)));
}

View CanvasView(std::function<void(Canvas&, const Rect&)> draw) {
    return View(std::make_shared<CanvasBlueprint>(std::move(draw)));
}

} // namespace marlet::platform::ui
