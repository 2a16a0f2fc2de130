#pragma once

#include "platform/ui/Environment.hpp"
#include "platform/ui/Paint.hpp"

#include <functional>
#include <optional>

typedef struct _cairo cairo_t;

namespace marlet::platform::ui {

// Where along a gradient's run every colour is clear from on (the stops as Cairo orders them: by
// location, stops at one location in the order given), or none when its last colour shows.
std::optional<double> clearFrom(const Gradient& gradient, const Environment& environment);
// Clips `cr` to where a radial glow round `center` that fades to clear can paint, each time through
// `clip` (which clips `cr` to its current path); leaves it as it is when the glow does not fade to
// clear. Under OVER, a clear source leaves every pixel past the glow as it was, so a large fill spares
// most of its pixels: only the square round the end circle is composited, and of it only the rows
// round the circle past which every colour is clear, and one more, across the square's columns.
void clipToGlow(cairo_t* cr, Point center, const RadialGradient& radial, const Environment& environment,
                const std::function<void()>& clip);

} // namespace marlet::platform::ui
