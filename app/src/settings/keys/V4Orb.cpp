#include "settings/keys/V4Orb.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4Orb::body() const {
    using ui::Color;
    if (size >= largeFrom) {
        ui::RadialGradient fill{{{{Color::hex(0xFFF8EA), 0},
                                  {Color::hex(0xFFCF82), 0.26},
                                  {Color::hex(0xFF9A3D), 0.58},
                                  {Color::hex(0xFF9A3D, 0), 0.72}}},
                                {0.36, 0.32},
                                0,
                                0.87 * size};
        return ui::Shape::circle()
            .fill(fill)
            .shadow(Color::hex(0xFFA046, 0.35), 13)
            .shadow(Color::hex(0xFFA046, 0.25), 8)
            .frame(size, size);
    }
    ui::RadialGradient fill{
        {{{Color::hex(0xFFF6E0), 0}, {Color::hex(0xFFC56E), 0.3}, {Color::hex(0xFF9433), 0.7}}},
        {0.35, 0.3},
        0,
        0.86 * size};
    return ui::Shape::circle().fill(fill).shadow(Color::hex(0xFF9433, 0.7), 5).frame(size, size);
}

} // namespace marlet
