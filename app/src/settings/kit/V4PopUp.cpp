/*
 * Hosts the platform's pop-up button and brings its action, items and selection in step with this
 * value on each update.
 */
#include "settings/kit/V4PopUp.hpp"

#include "platform/ui/Hosted.hpp"
#include "platform/ui/PopUpButtonControl.hpp"

#include <memory>

namespace marlet {

ui::View V4PopUp::body() const {
    auto update = [titles = titles, selected = selected, pick = pick](ui::PopUpButtonControl& button) {
        // Set anew on every update, so that a click reaches the latest `pick`.
        button.action = [&button, pick] { pick(button.indexOfSelectedItem()); };
        // Items come before the selection, since refilling the menu changes what is selected.
        if (button.itemTitles() != titles) {
            button.removeAllItems();
            button.addItems(titles);
        }
        if (selected != button.indexOfSelectedItem()) {
            button.selectItem(selected);
        }
    };
    return ui::Hosted<ui::PopUpButtonControl>(
               [] {
                   auto button = std::make_unique<ui::PopUpButtonControl>();
                   button->transparent = true;
                   return button;
               },
               update)
        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity});
}

} // namespace marlet
