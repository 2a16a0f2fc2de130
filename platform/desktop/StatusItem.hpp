#pragma once

#include "platform/desktop/AttributedText.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/Menu.hpp"

#include <functional>
#include <memory>
#include <string>

namespace marlet::platform {

class Desktop;

// One item in the menu bar's status area: its button (image, title, tool tip, the action it sends and
// on which mouse-ups) and the menu it shows when one is attached. Main thread.
class StatusItem : public std::enable_shared_from_this<StatusItem> {
public:
    static constexpr double variableLength = -1;

    class Button {
    public:
        // The name of the button's image (a symbol name, or the name the interface gave a drawn icon).
        const std::string& image() const { return image_; }
        void setImage(std::string name, bool isTemplate);
        bool imageIsTemplate() const { return template_; }
        const std::string& title() const { return title_; }
        void setTitle(std::string title) { title_ = std::move(title); }
        // An attributed title replaces the plain one, whose text becomes the runs' texts.
        const AttributedText& attributedTitle() const { return attributed_; }
        void setAttributedTitle(AttributedText title) {
            title_ = plainText(title);
            attributed_ = std::move(title);
        }
        const std::string& toolTip() const { return toolTip_; }
        void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
        bool isHidden() const { return hidden_; }
        void setHidden(bool hidden) { hidden_ = hidden; }
        void setAction(std::function<void()> action) { action_ = std::move(action); }
        // The mouse-up events the action is sent on; left mouse-up alone by default.
        EventMask sendsActionOn() const { return sendOn_; }
        void setSendsActionOn(EventMask mask) { sendOn_ = mask; }
        // The application's own click: shows the attached menu, or sends the action.
        void performClick();

    private:
        friend class StatusItem;
        StatusItem* item_ = nullptr;
        std::string image_;
        bool template_ = false;
        std::string title_;
        AttributedText attributed_;
        std::string toolTip_;
        bool hidden_ = false;
        std::function<void()> action_;
        EventMask sendOn_ = eventMaskBit(EventType::leftMouseUp);
    };

    StatusItem(Desktop& desktop, double length, Rect frame);

    Button& button() { return button_; }
    std::shared_ptr<Menu> menu() const { return menu_; }
    void setMenu(std::shared_ptr<Menu> menu) { menu_ = std::move(menu); }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    double length() const { return length_; }
    // The button's frame on screen (bottom-left origin).
    Rect buttonFrame() const { return frame_; }

    // The person clicks the button: an attached menu opens; otherwise the action runs with the click
    // as the application's current event, when the button sends on that mouse-up.
    void click(MouseButton mouseButton = MouseButton::left, std::uint64_t modifiers = 0);

private:
    void show();

    Desktop& desktop_;
    double length_;
    Rect frame_;
    Button button_;
    std::shared_ptr<Menu> menu_;
    bool visible_ = true;
};

} // namespace marlet::platform
