/*
 * Supplies the switch controls and small layout pieces that the settings pages share; the overload
 * taking a member pointer is the one behind switchRow.
 */
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {
namespace {

ui::View trailingSwitch(V4Switch control) {
    return ui::VStack({.alignment = ui::HorizontalAlignment::trailing, .spacing = 4}, {std::move(control)});
}

} // namespace

// read is called at once, during the build, while flip is kept for the click. The action holds a
// copy of the page, since this object may be gone by then; the copy shares st and the other
// pointers, which must still be alive.
ui::View V4Pages::switchControl(const std::function<bool(const PrefsState&)>& read,
                                std::function<void(const V4Pages&)> flip) const {
    return trailingSwitch(
        {.on = read(*st), .disabled = false, .p = p, .action = [page = *this, flip = std::move(flip)] {
             flip(page);
         }});
}

ui::View V4Pages::switchControl(bool on, void (PrefsWindow::*action)(), bool disabled) const {
    return trailingSwitch({.on = on, .disabled = disabled, .p = p, .action = act(action)});
}

ui::View V4Pages::switchRow(InterfaceText label, std::optional<InterfaceText> hint, bool on,
                            void (PrefsWindow::*action)(), bool disabled) const {
    return row(std::move(label), std::move(hint), switchControl(on, action, disabled));
}

ui::View
V4Pages::centeredAccessory(const std::function<std::vector<ui::View>(const V4Pages&)>& content) const {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, content(*this));
}

ui::View V4Pages::captionLabel(const InterfaceText& text) {
    return v4CaptionText(text);
}

} // namespace marlet
