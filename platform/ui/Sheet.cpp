// Sheets: a view presented over another inside the same window, centred on a dimmed backdrop that
// takes the clicks meant for what lies under it. Escape or the environment's dismiss action ends it.
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/View.hpp"

namespace marlet::platform::ui {
namespace {

// Hosts the base view as child 0 and, while the binding is true, the sheet as child 1. Measuring
// and placing go by these positions, so the base has to stay first.
class SheetBlueprint final : public BlueprintOf<SheetBlueprint> {
public:
    SheetBlueprint(Binding<bool> presented, std::function<View()> content, View base)
        : presented_(std::move(presented)), content_(std::move(content)), base_(std::move(base)) {}

    std::string_view kind() const override { return "sheet-host"; }
    // `content_` is called only while the sheet is presented, and anew each time the children are
    // asked for.
    BlueprintList children(Node&, const Transaction&) const override {
        if (!presented_.get()) {
            return {base_.blueprint()};
        }
        // One shared function ends the sheet for both the environment and the Escape key. It
        // captures its own copy of the binding, so it does not depend on this blueprint staying
        // alive.
        auto dismiss =
            std::make_shared<const std::function<void()>>([presented = presented_] { presented.set(false); });
        // The rectangle takes all the space offered, which makes the stack as large as the base,
        // and the stack's default alignment centres the content on it. The backdrop's tap action
        // is empty, so a click there does not end the sheet.
        View sheet =
            ZStack({Shape::rectangle().fill(Color::black().opacity(0.25)).onTap([] {}),
                    content_().environment([dismiss](Environment& e) { e.dismissAction = dismiss; })})
                .onKeyPress([dismiss](const KeyPress& key) {
                    // Only a bare Escape counts; with a modifier held it is reported as ignored,
                    // like other keys.
                    if (key.keyCode != KeyCode::escape || key.hasModifiers()) {
                        return KeyResult::ignored;
                    }
                    (*dismiss)();
                    return KeyResult::handled;
                })
                .accessibilityIdentifier("sheet");
        return {base_.blueprint(), sheet.blueprint()};
    }
    // The sheet has no say in the size, so presenting it does not move the views around the host.
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        return node.children().empty() ? Size{} : node.child(0).sizeThatFits(proposal);
    }
    void placeChildren(Node& node) const override {
        if (node.children().empty()) {
            return;
        }
        // The base gets the host's own proposal, so it is laid out just as it was measured.
        node.child(0).place({node.frame().origin, node.child(0).sizeThatFits(node.proposal())},
                            node.proposal());
        if (node.children().size() > 1) {
            // The base's frame is read after it has been placed, so the sheet covers exactly the
            // base. Placing the sheet first would use an outdated box.
            Rect box = node.child(0).frame();
            node.child(1).place(box, ProposedSize::of(box.size));
        }
    }

private:
    Binding<bool> presented_;
    std::function<View()> content_;
    View base_;
};

} // namespace

View View::sheet(Binding<bool> isPresented, std::function<View()> content) const {
    return View(std::make_shared<SheetBlueprint>(std::move(isPresented), std::move(content), *this));
}

} // namespace marlet::platform::ui
