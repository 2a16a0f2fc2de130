/*
 * Draws the button that changes a shortcut and opens the recorder in a popover below it. One
 * boolean state controls the popover: the button sets it, and both a pick and a dismissal from the
 * popover clear it. A picked value goes to `onPick`; this code does not store it, so the label
 * read out changes only when the view is built with a new `binding`.
 */
#include "input/shortcuts/ShortcutRecorderButton.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "input/shortcuts/ShortcutRecorderPopover.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

ui::View ShortcutRecorderButton::body(ui::Context& context) const {
    // The closures below hold copies of this handle, and all of them act on the same state.
    ui::State<bool> presented = context.state(false);
    ui::Shape capsule = ui::Shape::capsule();
    ui::View label = ui::Text(TableText{"onboard.change", "Изменить"})
                         .font(F::system12().weighted(ui::FontWeight::semibold))
                         .foreground(accent)
                         .padding(ui::EdgeInsets::horizontal(12))
                         .frame(std::nullopt, 30)
                         .background(capsule.fill(fill))
                         .overlay(capsule.strokeBorder(stroke, {.lineWidth = 0.8}));
    // Copied to a local so that the closure holds the callback itself and not `this`.
    auto pick = onPick;
    ShortcutRecorderPopover popover{binding,
                                    allowsOff,
                                    conflicts,
                                    accent,
                                    foreground,
                                    [pick, presented](std::optional<ShortcutBinding> picked) {
                                        // The owner gets the pick before the popover closes. An
                                        // empty optional is passed on in the same way and stands
                                        // for no shortcut.
                                        pick(std::move(picked));
                                        presented.set(false);
                                    },
                                    [presented] { presented.set(false); }};
    // The visible text is the same for every shortcut, so the current one is given as the
    // accessibility value, in words instead of glyphs.
    return ui::Button(label, [presented] { presented.set(true); })
        .accessibilityIdentifier("shortcut-recorder-change")
        .accessibilityLabel(Localization::string("shortcut.recorder.change", "Изменить сочетание"))
        .accessibilityValue(ShortcutBinding::displayLabel(binding))
        .popover(
            presented.binding(), [popover] { return ui::View(popover); }, ui::PopoverEdge::bottom);
}

} // namespace marlet
