#pragma once

#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

// The one type style of the settings surfaces, the dialogs and the toast: the system font of a size
// and weight, letter spacing as a factor of the size, and a line box `lineHeight` times the size with
// the glyphs centred in it, whatever leading the font itself has. The font's measures are taken once
// per size and platform weight.
namespace V4Font {

struct Metrics {
    double ascent = 0;  // whole points
    double descent = 0; // whole points, below the baseline
    double height = 0;  // one laid-out line
    bool operator==(const Metrics&) const = default;
};

struct Style {
    double size = 13;
    ui::FontWeight weight = ui::FontWeight::regular;
    double lineHeight = 1.4; // the line box as a factor of the size
    double tracking = 0;     // letter spacing as a factor of the size
    bool monospacedDigits = false;
};

// The text in the style, its frame trimmed to the line box: one line is exactly size × lineHeight
// high, and every further line advances by as much. The text keeps its other attributes.
ui::View styled(ui::Text text, Style style);
// The text on the line box it shares with a larger companion size: its frame is the union of both
// line boxes aligned on one baseline.
ui::View styledOnCompanionLine(ui::Text text, double size, ui::FontWeight weight, double companionSize = 13.5,
                               double lineHeight = 1.4);
// Main thread (it lays text out on a miss).
Metrics metrics(double size, ui::FontWeight weight);
// The platform weight the style measures and keys its cache by: light and regular share one.
double platformWeight(ui::FontWeight weight);

} // namespace V4Font
} // namespace marlet
