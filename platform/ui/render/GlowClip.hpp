#pragma once

#include "platform/ui/Environment.hpp"
#include "platform/ui/Paint.hpp"

#include <optional>

typedef struct _cairo cairo_t;

namespace marlet::platform::ui {

// Where along a gradient's run every colour is clear from on (the stops as Cairo orders them: by
// location, stops at one location in the order given), or none when its last colour shows.
std::optional<double> clearFrom(const Gradient& gradient, const Environment& environment);
// Clips `cr` to where a radial glow round `center` that fades to clear can paint, and saves `cr` first;
// answers false, having done neither, when it does not fade to clear. Under OVER, a clear source
// leaves every pixel past the glow as it was, so a large fill spares most of its pixels: only the
// square round the end circle is composited, and of it only the rows round the circle past which
// every colour is clear, and one more. Columns stay as the square has them: Pixman steps a radial
// gradient along each row from the row's first pixel, and a row started elsewhere comes out a
// little different.
bool clipToGlow(cairo_t* cr, Point center, const RadialGradient& radial, const Environment& environment);

} // namespace marlet::platform::ui
