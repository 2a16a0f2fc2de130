#include "settingswindow/pages/V4Pages.hpp"

#include "common/V4Text.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4PageFrame.hpp"

namespace marlet {

ui::View V4Pages::frame(std::string_view title, std::vector<ui::View> groups) const {
    return V4PageFrame{
        V4Text(title).resolvedString(), p, v4->compact,
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(groups))};
}

} // namespace marlet
