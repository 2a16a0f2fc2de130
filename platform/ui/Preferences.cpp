/*
 * Combines the values that views hand up under a preference key and builds an overlay from the
 * result. reducePreference makes the starting value and collect folds the subtree into it.
 * PreferenceOverlayBlueprint does this in the middle of placement, when the content's geometry is
 * known, then reconciles its own children to add the overlay. The values are untyped pointers, so
 * matching keys are what guarantees that reader and writer mean the same type.
 */
#include "platform/ui/Preferences.hpp"

#include "platform/ui/Node.hpp"
#include "platform/ui/View.hpp"

namespace marlet::platform::ui {
namespace {

// A node's own values come before those of its children, which matters when the order of reduction
// does: a parent giving 1 and children giving 2 and 3 append as 1, 2, 3. A child that is not shown
// is skipped with its whole subtree.
void collect(Node& node, const PreferenceReader& reader, void* value) {
    for (const PreferenceWriter& writer : node.attributes().preferences) {
        if (writer.key == reader.key) {
            reader.reduce(value, writer.value(node.geometry()).get());
        }
    }
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        if (node.blueprint().showsChild(node, i)) {
            collect(node.child(i), reader, value);
        }
    }
}

// Keeps the overlay from the last placement so that children can return it on later passes; it is
// null until the first one.
struct OverlayState final : NodeData {
    BlueprintPtr overlay;
};

// Content with an overlay built after the content is laid out, from the value its views hand up.
class PreferenceOverlayBlueprint final : public BlueprintOf<PreferenceOverlayBlueprint> {
public:
    PreferenceOverlayBlueprint(View content, PreferenceReader reader,
                               std::function<View(const std::shared_ptr<void>&)> overlay, Alignment alignment)
        : content_(std::move(content)), reader_(std::move(reader)), overlay_(std::move(overlay)),
          alignment_(alignment) {}

    std::string_view kind() const override { return "preference-overlay"; }
    std::unique_ptr<NodeData> makeData() const override { return std::make_unique<OverlayState>(); }
    BlueprintList children(Node& node, const Transaction&) const override {
        const BlueprintPtr& overlay = node.data<OverlayState>().overlay;
        // The content is listed first in both cases, since the code below relies on child 0 being
        // the content and child 1 the overlay.
        return overlay ? BlueprintList{content_.blueprint(), overlay} : BlueprintList{content_.blueprint()};
    }
    // The content alone decides the size; an overlay larger than it does not make this node grow.
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        return node.children().empty() ? Size{} : node.child(0).sizeThatFits(proposal);
    }
    void placeChildren(Node& node) const override {
        if (node.children().empty()) {
            return;
        }
        Node& content = node.child(0);
        // Must precede reducePreference, because the writers compute their values from the
        // geometry set here.
        content.place({node.frame().origin, content.sizeThatFits(node.proposal())}, node.proposal());
        auto& state = node.data<OverlayState>();
        state.overlay = overlay_(reducePreference(content, reader_)).blueprint();
        // Calls children again now that the state holds the new overlay, so its node exists within
        // this same pass.
        node.reconcile(children(node, Transaction{}), Transaction{});
        if (node.children().size() < 2) {
            return;
        }
        Rect box = node.child(0).frame();
        Size size = node.child(1).sizeThatFits(ProposedSize::of(box.size));
        // A box of 100 by 50 at (10, 20) with a centred, bottom-aligned overlay of 40 by 10 gives
        // x 30 and y 40, so the overlay lands at (40, 60). A wider overlay gets a negative offset:
        // 120 in 100, centred, starts at -10.
        double x = alignment_.horizontal == HorizontalAlignment::leading  ? 0
                   : alignment_.horizontal == HorizontalAlignment::center ? (box.size.width - size.width) / 2
                                                                          : box.size.width - size.width;
        double y = alignment_.vertical == VerticalAlignment::top      ? 0
                   : alignment_.vertical == VerticalAlignment::bottom ? box.size.height - size.height
                                                                      : (box.size.height - size.height) / 2;
        node.child(1).place({{box.minX() + x, box.minY() + y}, size}, ProposedSize::of(box.size));
    }

private:
    View content_;
    PreferenceReader reader_;
    std::function<View(const std::shared_ptr<void>&)> overlay_;
    Alignment alignment_;
};

} // namespace

// The subtree must already be placed. Reduction changes the initial value in place, so with no
// matching writer the key's default comes back.
std::shared_ptr<void> reducePreference(Node& subtree, const PreferenceReader& reader) {
    std::shared_ptr<void> value = reader.initial();
    collect(subtree, reader, value.get());
    return value;
}

View View::overlayPreference(std::type_index, PreferenceReader reader,
                             std::function<View(const std::shared_ptr<void>&)> overlay,
                             Alignment alignment) const {
    return View(std::make_shared<PreferenceOverlayBlueprint>(*this, std::move(reader), std::move(overlay),
                                                             alignment));
}

} // namespace marlet::platform::ui
