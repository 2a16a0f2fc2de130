#include "settingswindow/home/V4ShareSheet.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4ShareSheet::body() const {
    V4State* state = v4;
    return ui::Shape::rectangle()
        .fill(ui::Color::clear())
        .onTap([state] { state->setOverlay(std::nullopt); })
        .accessibilityIdentifier("settings-share");
}

} // namespace marlet
