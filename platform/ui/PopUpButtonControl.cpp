/*
 * Keeps a list of titles and one selected index, draws the selected title on a bezel, and changes
 * the index through a desktop menu. selected_ is either -1 or a valid index into items_, and the
 * methods that change the two keep it so, which lets textContent index the list without a range
 * check. Mouse and keys both lead to openMenu, whose items call back into selectItem.
 */
#include "platform/ui/PopUpButtonControl.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>
#include <memory>

namespace marlet::platform::ui {

// Searches the growing list, so repeats within the call are skipped too: A, B, A on an empty list
// adds A and B.
void PopUpButtonControl::addItems(const std::vector<std::string>& titles) {
    for (const auto& title : titles) {
        if (std::find(items_.begin(), items_.end(), title) == items_.end()) {
            addItem(title);
        }
    }
}

void PopUpButtonControl::addItem(std::string title) {
    items_.push_back(std::move(title));
    // With nothing selected, the first item is selected, not the one just added. After
    // selectItem(-1) on a list of three, adding a fourth selects index 0.
    if (selected_ < 0) {
        selected_ = 0;
    }
    setNeedsDisplay();
}

void PopUpButtonControl::removeAllItems() {
    items_.clear();
    selected_ = -1;
    setNeedsDisplay();
}

// Does not run the action, so code can set the selection without setting off its own handler; a
// menu choice does both.
void PopUpButtonControl::selectItem(int index) {
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    setNeedsDisplay();
}

std::string PopUpButtonControl::textContent() const {
    return selected_ >= 0 ? items_[static_cast<std::size_t>(selected_)] : std::string();
}

// Measures all titles, not just the selected one, so the width stays the same when the selection
// changes. Without items it is 36 by 22.
Size PopUpButtonControl::intrinsicSize() const {
    TextStyle style;
    style.font = font;
    double widest = 0;
    for (const auto& item : items_) {
        widest = std::max(
            widest, TextLayout::shared({StyledRun{item}}, style, std::nullopt, std::nullopt)->size().width);
    }
    return {widest + 36, 22};
}

void PopUpButtonControl::draw(Canvas& canvas) {
    if (transparent) {
        return;
    }
    Rect f = frame();
    Path bezel;
    bezel.addRoundedRect(f, 6);
    canvas.fill(bezel, Color::controlBackground(), f);
    canvas.stroke(bezel, Color::black().opacity(0.15), StrokeStyle{.lineWidth = 0.5}, f);
    TextStyle style;
    style.font = font;
    style.lineLimit = 1;
    // The floor at 0 matters for narrow frames: a width of 20 would otherwise give -12.
    const std::shared_ptr<const TextLayout> title =
        TextLayout::shared({StyledRun{textContent()}}, style, std::max(f.size.width - 32, 0.0), std::nullopt);
    canvas.drawText(*title, {f.minX() + 10, f.minY() + (f.size.height - title->size().height) / 2},
                    canvas.environment().foreground, f);
    Path chevrons;
    // In a frame 22 high at y 0 the middle is 11, which puts the two tips at y 6 and y 16.
    double x = f.maxX() - 14, y = f.minY() + f.size.height / 2;
    chevrons.addLines({{x - 3, y - 2}, {x, y - 5}, {x + 3, y - 2}});
    chevrons.addLines({{x - 3, y + 2}, {x, y + 5}, {x + 3, y + 2}});
    canvas.stroke(chevrons, canvas.environment().foreground,
                  StrokeStyle{.lineWidth = 1.2, .lineCap = LineCap::round}, f);
}

void PopUpButtonControl::mouseDown(const MouseEvent&) {
    if (isEnabled()) {
        openMenu();
    }
}

bool PopUpButtonControl::keyDown(const KeyPress& key) {
    if (key.keyCode == KeyCode::space || key.keyCode == KeyCode::downArrow ||
        key.keyCode == KeyCode::upArrow) {
        openMenu();
        return true;
    }
    return false;
}

void PopUpButtonControl::openMenu() {
    auto menu = Menu::make();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Captures the index and not the title, so items with equal titles stay distinct. The
        // selection changes before the action runs, so the action reads the new index.
        auto item = MenuItem::make(items_[i], [this, i](MenuItem&) {
            selectItem(static_cast<int>(i));
            if (action) {
                action();
            }
        });
        item->setIdentifier("#" + std::to_string(i));
        item->setState(static_cast<int>(i) == selected_ ? MenuItem::State::on : MenuItem::State::off);
        menu->addItem(item);
    }
    Desktop::current().menus().popUp(menu);
}

void PopUpButtonControl::describe(DumpLine& line) const {
    line.text(textContent());
    std::string items;
    for (const auto& item : items_) {
        items += (items.empty() ? "" : "|") + item;
    }
    line.add("items", "[" + items + "]");
    line.add("selected", selected_);
    if (transparent) {
        line.flag("transparent");
    }
    if (isFirstResponder()) {
        line.flag("focused");
    }
}

} // namespace marlet::platform::ui
