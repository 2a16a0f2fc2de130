#include "settingswindow/account/V4SignInSheet.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4SignInSheet::body() const {
    V4State* state = v4;
    return ui::Shape::rectangle()
        .fill(ui::Color::clear())
        .onTap([state] { state->setOverlay(std::nullopt); })
        .accessibilityIdentifier("settings-signin");
}

} // namespace marlet
