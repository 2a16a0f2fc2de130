#pragma once

#include "platform/desktop/WindowChrome.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Environment.hpp"
#include "platform/ui/Geometry.hpp"

namespace marlet::platform::ui {

class Canvas;

// The standard buttons at the leading end of a titled window's title bar, drawn as the system draws
// them over the window's content: a disc in the button's colour with a darker rim, grey when the
// window's style does not enable the button, nothing for a hidden one.
namespace TitleBarButtons {

inline constexpr double discDiameter = 12;

// One button's disc, centred in `frame` (top-left origin).
void drawButton(Canvas& canvas, const Rect& frame, WindowButton button, bool enabled, bool highlighted);
// Every button of `chrome` that is not hidden at its place in a window of `windowSize`; none unless
// the chrome is titled.
void draw(Canvas& canvas, const WindowChrome& chrome, Size windowSize);
// The same over a drawing of the whole window at `scale` pixels a point.
void drawOver(Bitmap& bitmap, const WindowChrome& chrome, Size windowSize, const Environment& environment,
              double scale);

} // namespace TitleBarButtons

} // namespace marlet::platform::ui
