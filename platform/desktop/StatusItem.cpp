/*
 * Turns clicks on a status item into an opened menu or a run action; an attached menu takes
 * precedence over the action.
 */
#include "platform/desktop/StatusItem.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet::platform {

void StatusItem::Button::setImage(std::string name, bool isTemplate) {
    image_ = std::move(name);
    template_ = isTemplate;
}

// Unlike click, this checks neither visibility nor the event mask and creates no event.
void StatusItem::Button::performClick() {
    if (item_->menu_) {
        item_->show();
    } else if (action_) {
        action_();
    }
}

StatusItem::StatusItem(Desktop& desktop, double length, Rect frame)
    : desktop_(desktop), length_(length), frame_(frame) {
    // The button keeps a raw pointer back to its item, so a copied item's button would still point
    // at the original.
    button_.item_ = this;
}

void StatusItem::show() {
    auto menu = menu_;
    desktop_.menus().popUp(menu);
}

void StatusItem::click(MouseButton mouseButton, std::uint64_t modifiers) {
    if (!visible_ || button_.hidden_) {
        return;
    }
    if (menu_) {
        show();
        return;
    }
    Event up;
    up.type = mouseButton == MouseButton::right ? EventType::rightMouseUp : EventType::leftMouseUp;
    up.flags = modifiers;
    up.location = desktop_.screens().flipped(Point{frame_.minX() + frame_.size.width / 2, frame_.minY()});
    up.setField(EventField::mouseEventClickState, 1);
    if ((button_.sendOn_ & eventMaskBit(up.type)) != 0 && button_.action_) {
        // The copy keeps the function alive if the action replaces itself through setAction.
        auto action = button_.action_;
        desktop_.application().handle(up, action);
    }
}

} // namespace marlet::platform
