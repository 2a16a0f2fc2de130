#include "settings/home/V4HelpCard.hpp"

#include "platform/ui/Shape.hpp"

#include <string>

namespace marlet {

ui::View V4HelpCard::body() const {
    return ui::Shape::rectangle()
        .fill(ui::Color::clear())
        .frame(0, 0)
        .offset(anchor.minX(), anchor.maxY())
        .accessibilityIdentifier("help-card-" + std::string(rawValue(kind)));
}

} // namespace marlet
