/*
 * Draws the link with the time saved this month and, on a click, moves the window state to the
 * statistics page. The amount is a duration from 30 seconds up, and a text saying that it is still
 * being measured below that.
 */
#include "settings/kit/V4MonthSavedLink.hpp"

#include "common/AppLanguage.hpp"
#include "common/InterfaceText.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4State.hpp"
#include "stats/V4StatsModel.hpp"

namespace marlet {
namespace {

ui::View label(const InterfaceText& text, ui::Color color) {
    return V4Font::styled(ui::Text(text), {.size = 11.5, .weight = ui::FontWeight::medium}).foreground(color);
}

} // namespace

ui::View V4MonthSavedLink::body() const {
    const InterfaceText amount = month.seconds >= 30 ? InterfaceText::written([seconds = month.seconds] {
        return V4StatsModel::durationText(seconds);
    })
                                                     : InterfaceText(V4Text("still measuring"));
    // The arrow follows the reading direction and points left in a right-to-left interface.
    ui::View text =
        ui::HStack({.spacing = 5}, {label(V4Text("Saved this month"), p.sec()), label(amount, p.ink()),
                                    label(InterfaceText::verbatim(RTL::isActive() ? "←" : "→"), p.acc())})
            .fixedSize()
            // The gaps between the words take the click too.
            .contentShape(ui::Shape::rectangle());
    // The button keeps a bare pointer and does not own the state, which has to outlive it; with
    // null a click does nothing.
    return ui::Button(text,
                      [state = month.opens] {
                          if (state) {
                              state->setPage(V4Page::stats);
                          }
                      })
        .accessibilityIdentifier("settings-month-saved");
}

} // namespace marlet
