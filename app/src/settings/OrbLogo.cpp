#include "settings/OrbLogo.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

// Least body: a still accent disc; the orb's gradient, pulse and spin are missing.
ui::View OrbLogo::body() const {
    return ui::Shape::circle().fill(ui::Color::accent()).frame(size, size);
}

} // namespace marlet
