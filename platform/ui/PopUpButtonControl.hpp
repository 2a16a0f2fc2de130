#pragma once

#include "platform/ui/Control.hpp"
#include "platform/ui/Font.hpp"

#include <functional>
#include <string>
#include <vector>

namespace marlet::platform::ui {

// A pop-up button: shows the selected item's title and, when clicked (or Space when it has the
// keyboard), opens the desktop's menu of its items with a check mark at the selected one; choosing an
// item selects it and runs the action. Items are menu items identified "#<index>" for scripts.
class PopUpButtonControl : public Control {
public:
    Font font = Font::system(13);
    bool transparent = false; // draws nothing but still opens its menu
    std::function<void()> action{};

    const std::vector<std::string>& itemTitles() const { return items_; }
    // Adds titles in one call, skipping titles it already has, as the platform's does.
    void addItems(const std::vector<std::string>& titles);
    // Appends one item, even when its title is already there.
    void addItem(std::string title);
    void removeAllItems();
    // -1 when nothing is selected.
    int indexOfSelectedItem() const { return selected_; }
    // Out-of-range indices select nothing.
    void selectItem(int index);

    std::string_view kind() const override { return "popup"; }
    Size intrinsicSize() const override;
    void draw(Canvas& canvas) override;
    bool acceptsFirstResponder() const override { return host() && host()->fullKeyboardAccess(); }
    void mouseDown(const MouseEvent& event) override;
    bool keyDown(const KeyPress& key) override;
    void describe(DumpLine& line) const override;
    std::string textContent() const override;

private:
    void openMenu();

    std::vector<std::string> items_;
    int selected_ = -1;
};

} // namespace marlet::platform::ui
