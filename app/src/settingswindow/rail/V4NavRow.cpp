/*
 * Draws one rail row as a button: icon, title, an optional dot and a face behind them. Selection
 * and dots are read from the shared V4State each time the body is built, so the row itself keeps
 * nothing but its hover flag. A press goes back into that state, or to the caller's action.
 */
#include "settingswindow/rail/V4NavRow.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4IconView.hpp"

namespace marlet {

bool V4NavRow::selected() const {
    return v4->page() == item.page;
}

ui::View V4NavRow::title(bool selected) const {
    const V4Text& text = item.en;
    const ui::FontWeight weight = selected ? ui::FontWeight::semibold : ui::FontWeight::medium;
    auto styled = [&](double size) {
        return V4Font::styled(ui::Text(text), {.size = size, .weight = weight, .lineHeight = 1.4})
            .foreground(selected ? p.navOnInk() : p.ink());
    };
    // The first candidate that fits the width is taken. The one-line titles have a fixed size so
    // that they report their full width instead of being cut short to fit; the last one fixes only
    // its height and may wrap.
    return ui::ViewThatFits({styled(13).lineLimit(1).fixedSize(), styled(12).lineLimit(1).fixedSize(),
                             styled(12).fixedSize(false, true)},
                            ui::Axis::horizontal);
}

// The two dots belong to different pages, so a row has at most one. An empty view means none.
ui::View V4NavRow::dot() const {
    if (item.page == V4Page::stats && v4->statsNew.get()) {
        return ui::Shape::circle().fill(p.acc()).frame(6, 6).accessibilityIdentifier("settings-dot-stats");
    }
    if (item.page == V4Page::awake && v4->awake.get()) {
        const ui::Color amber = ui::Color::hex(p.dark ? 0xF0B35A : 0xC07A17);
        return ui::Shape::circle().fill(amber).frame(6, 6).shadow(amber, 3).accessibilityIdentifier(
            "settings-dot-awake");
    }
    return ui::View();
}

ui::View V4NavRow::body(ui::Context& context) const {
    ui::State<bool> hover = context.state(false);
    const bool on = selected();
    const ui::Shape face = ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous);
    std::vector<ui::View> parts{
        ui::View(V4IconView{item.icon, 17, 1.85}).foreground(on ? p.acc() : p.sec()).frame(20, 20),
        title(on).layoutPriority(1),
        ui::Spacer(0),
    };
    // An empty part is left out so that it doesn't cost the stack another 8 points of spacing.
    if (ui::View mark = dot(); !mark.isEmpty()) {
        parts.push_back(std::move(mark));
    }
    // The padding lies inside the fixed width, so a trailing reserve narrows the content but not
    // the face: the home row's 22 leaves 30 points free at the end. The rectangular content shape
    // keeps the row clickable where its fill is clear.
    ui::View label =
        ui::HStack({.spacing = 8}, std::move(parts))
            .padding({0, 8, 0, trailingReserve + 8})
            .frame(width, std::nullopt, ui::Alignment::leading())
            .frame({.minHeight = minHeight, .alignment = ui::Alignment::leading()})
            .background(face.fill(on            ? p.navOn()
                                  : hover.get() ? p.hover()
                                                : ui::Color::clear()))
            .overlay(face.strokeBorder(on ? p.mark().opacity(0.18) : ui::Color::clear(), {.lineWidth = 1}))
            .contentShape(ui::Shape::rectangle());
    // The press handler copies the pointer and the page rather than this row, which is a
    // short-lived value; the V4State has to outlive the button.
    V4State* state = v4;
    auto press = action ? action : [state, page = item.page] { state->setPage(page); };
    return ui::Button(std::move(label), std::move(press))
        .onHover([hover](bool inside) { hover.set(inside); })
        .accessibilitySelected(on);
}

} // namespace marlet
