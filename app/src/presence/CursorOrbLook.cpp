/*
 * Draws the orb as two radial fills, a halo and then a lit body over it, from a colour pair chosen
 * by mode and a radius that grows with the level. The colours and the clamped level are worked out
 * once and captured by value, so the drawing callback depends on nothing but them and the bounds
 * it is handed.
 */
#include "presence/CursorOrbLook.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>
#include <cstdint>

namespace marlet::CursorOrbLook {
namespace {

namespace ui = platform::ui;

struct Look {
    std::uint32_t inner;
    std::uint32_t outer;
};

// The page's looks, by the name it takes for the mode.
Look lookOf(CursorOrbMode mode) {
    switch (mode) {
    case CursorOrbMode::dictation:
        return {0x78D6FF, 0x1FAAA3};
    case CursorOrbMode::command:
        return {0xD6A0FF, 0x9652DE};
    case CursorOrbMode::recognizing:
        break;
    }
    // Recognizing shares this return with a value outside the enum, so a colour pair comes back
    // either way.
    return {0xFFD696, 0xEB8C3C};
}

} // namespace

ui::View view(CursorOrbMode mode, float level) {
    const Look look = lookOf(mode);
    const double shownLevel = std::clamp(static_cast<double>(level), 0.0, 1.0);
    return ui::CanvasView([look, shownLevel](ui::Canvas& canvas, const ui::Rect& bounds) {
        // The shorter side rules the size: in a 96 by 96 square the radius is 16.32 at level 0 and
        // about 25.3 at level 1.
        const double radius =
            std::min(bounds.size.width, bounds.size.height) * 0.17 * (1 + 0.55 * shownLevel);
        const ui::Point centre{bounds.minX() + bounds.size.width / 2, bounds.minY() + bounds.size.height / 2};
        auto disc = [&](double r) {
            ui::Path path;
            path.addEllipse({{centre.x - r, centre.y - r}, {2 * r, 2 * r}});
            return path;
        };
        const ui::Color outer = ui::Color::hex(look.outer);
        canvas.fillRadial(disc(radius * 2.3), ui::Gradient{{{outer.opacity(0.42), 0}, {outer.opacity(0), 1}}},
                          centre, radius * 0.2, centre, radius * 2.3);
        canvas.fillRadial(disc(radius),
                          ui::Gradient{{{ui::Color::white().opacity(0.95), 0},
                                        {ui::Color::hex(look.inner, 0.95), 0.35},
                                        {outer.opacity(0.9), 1}}},
                          {centre.x - radius * 0.3, centre.y - radius * 0.35}, radius * 0.1, centre, radius);
    });
}

} // namespace marlet::CursorOrbLook
