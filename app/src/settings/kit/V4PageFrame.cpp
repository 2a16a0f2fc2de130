/*
 * Lays out a settings page: body() takes the month value from the environment, passes it to
 * heading() and stacks the content under that title line, inside the margins.
 */
#include "settings/kit/V4PageFrame.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

ui::EdgeInsets V4PageFrame::margins(bool compact) {
    return {.top = compact ? 22.0 : 30.0,
            .leading = compact ? 28.0 : 40.0,
            .bottom = compact ? 30.0 : 40.0,
            .trailing = compact ? 28.0 : 40.0};
}

ui::View V4PageFrame::heading(const InterfaceText& title, std::optional<V4MonthSaved> month,
                              const V4Palette& p) {
    // The spacer pushes the link to the end of the line and keeps at least 8 points before it.
    std::vector<ui::View> header{
        V4Font::styled(ui::Text(title), {.size = 26, .weight = ui::FontWeight::bold, .tracking = -0.025}),
        ui::Spacer(8)};
    if (month) {
        header.push_back(V4MonthSavedLink{std::move(*month), p});
    }
    // The 26-point title and the much smaller link sit on one baseline.
    return ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 12}, header)
        .padding({.top = 6, .bottom = 22});
}

ui::View V4PageFrame::body(ui::Context& context) const {
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {heading(title, context.environment().value<V4MonthSavedKey>(), p), content})
        .padding(margins(compact))
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
}

} // namespace marlet
