/*
 * Wraps native controls as views for the dialog. For each, one function makes the control and a
 * second puts the view's current values and callbacks on it, so what must survive an update, such
 * as typed text or a chosen item, is set in the first alone. The button classes route the
 * control's action through a replaceable member, which lets an update change the callback without
 * rebuilding the control.
 */
#include "design/MarletDialogControls.hpp"

#include "platform/ui/Hosted.hpp"
#include "platform/ui/PopUpButtonControl.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>

namespace marlet {
namespace {

// One outline serves the pressed highlight and the focus ring, so the two can't drift apart.
ui::Path roundedBounds(const ui::Rect& frame) {
    ui::Path path;
    path.addRoundedRect(frame, 8);
    return path;
}

} // namespace

MarletDialogActionButton::MarletDialogActionButton() : ui::ButtonControl(Type::momentaryPushIn) {
    bordered = false;
    firstMouse = true;
    action = [this] {
        if (invoke) {
            invoke();
        }
    };
}

void MarletDialogActionButton::draw(ui::Canvas& canvas) {
    if (isHighlighted()) {
        canvas.fill(roundedBounds(frame()), ui::Color::accent().opacity(0.12), frame());
    }
}

std::optional<ui::Path> MarletDialogActionButton::focusRingPath() const {
    return roundedBounds(frame());
}

ui::View MarletDialogNativeAction::body() const {
    return ui::Hosted<MarletDialogActionButton>(
        [] { return std::make_unique<MarletDialogActionButton>(); },
        [id = id, title = title, invoke = invoke](MarletDialogActionButton& button) {
            button.invoke = invoke;
            button.identifier = id;
            button.accessibilityLabel = title;
        });
}

MarletDialogCheckboxButton::MarletDialogCheckboxButton() : ui::ButtonControl(Type::checkbox) {
    firstMouse = true;
    font = ui::Font::system(12);
    identifier = "marlet-dialog-suppression";
    action = [this] {
        if (changed) {
            changed(on);
        }
    };
}

ui::View MarletDialogNativeCheckbox::body() const {
    return ui::Hosted<MarletDialogCheckboxButton>(
        [] { return std::make_unique<MarletDialogCheckboxButton>(); },
        [title = title, selected = selected, ink = ink, changed = changed](MarletDialogCheckboxButton& box) {
            box.title = title;
            box.accessibilityLabel = title;
            box.on = selected.get();
            box.contentTint = ink;
            // The binding is set first, so whatever `changed` calls already reads the new state.
            box.changed = [selected, changed](bool on) {
                selected.set(on);
                if (changed) {
                    changed(on);
                }
            };
        });
}

ui::View MarletDialogNativeTextEditor::body() const {
    return ui::Hosted<ui::TextFieldControl>(
        [initial = initial] {
            auto editor = std::make_unique<ui::TextFieldControl>(
                ui::TextFieldControl::Options{.multiline = true}, initial);
            editor->font = ui::Font::system(13);
            editor->insets = {7, 6, 7, 6};
            editor->identifier = "marlet-dialog-text";
            return editor;
        },
        [ink = ink, changed = changed](ui::TextFieldControl& editor) {
            editor.textColor = ink;
            editor.onChange = changed;
        });
}

ui::View MarletDialogNativeChoice::body() const {
    return ui::Hosted<ui::PopUpButtonControl>(
        [options = options, selected = selected] {
            auto choice = std::make_unique<ui::PopUpButtonControl>();
            choice->addItems(options);
            // Adding titles in bulk may merge equal ones. If two options titled "Copy" left one
            // item, 1 < 2 and the list is rebuilt one by one, which keeps item indexes equal to
            // option indexes.
            if (choice->itemTitles().size() < options.size()) {
                choice->removeAllItems();
                for (const std::string& option : options) {
                    choice->addItem(option);
                }
            }
            int last = static_cast<int>(options.size()) - 1;
            // With three options, 7 becomes 2 and -1 becomes 0. Fewer than two options skip the
            // clamp: for an empty list its upper bound would be -1, below the lower one, which
            // std::clamp doesn't allow.
            choice->selectItem(options.size() < 2 ? 0 : std::clamp(selected, 0, last));
            choice->identifier = "marlet-dialog-choice";
            return choice;
        },
        [changed = changed](ui::PopUpButtonControl& choice) {
            // The closure is stored in the control it refers to, and reads the index at the moment
            // of the choice.
            choice.action = [&choice, changed] {
                if (changed) {
                    changed(choice.indexOfSelectedItem());
                }
            };
        });
}

} // namespace marlet
