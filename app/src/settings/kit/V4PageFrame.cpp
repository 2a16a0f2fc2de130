#include "settings/kit/V4PageFrame.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4MonthSavedLink.hpp"

namespace marlet {

ui::View V4PageFrame::body(ui::Context& context) const {
    std::vector<ui::View> header{
        V4Font::styled(ui::Text(title), {.size = 26, .weight = ui::FontWeight::bold, .tracking = -0.025}),
        ui::Spacer(8)};
    if (auto month = context.environment().value<V4MonthSavedKey>()) {
        header.push_back(V4MonthSavedLink{*month, p});
    }
    return ui::VStack(
               {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
               {ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 12}, header)
                    .padding({.top = 6, .bottom = 22}),
                content})
        .padding({.top = compact ? 22.0 : 30.0,
                  .leading = compact ? 28.0 : 40.0,
                  .bottom = compact ? 30.0 : 40.0,
                  .trailing = compact ? 28.0 : 40.0})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
}

} // namespace marlet
