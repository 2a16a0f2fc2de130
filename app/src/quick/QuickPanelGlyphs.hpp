#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The band's silver, the same in light and dark appearance.
inline constexpr platform::ui::Color quickPanelSilver = platform::ui::Color::rgb(0.796, 0.831, 0.843);

// Small vector glyphs of the quick panel, drawn with round caps and joins. Every length scales with
// `scale`; paths are in the glyph's frame, origin top-left, y downwards.

// The upward chevron of the panel's collapsible parts; callers rotate it.
struct PanelCollapseCaret {
    double scale = 1;

    platform::Size size() const { return {11 * scale, 6 * scale}; }
    double lineWidth() const { return 1.6 * scale; }
    platform::ui::Path path() const;
    platform::ui::View view() const;
};

// An arrow pointing into a text caret: the row that inserts the last dictation at the cursor.
struct InsertAtCursorGlyph {
    double scale = 1;
    platform::ui::Color color;

    platform::Size size() const { return {17 * scale, 13 * scale}; }
    double lineWidth() const { return 1.5 * scale; }
    platform::ui::Path path() const;
    platform::ui::View view() const;
};

// The meeting recording button's symbol: a ring with a dot to record, a rounded square to stop.
struct RecordGlyph {
    bool recording = false;
    double scale = 1;
    platform::ui::Color color;

    platform::Size size() const { return {16 * scale, 16 * scale}; }
    double ringLineWidth() const { return 1.2 * scale; }
    platform::ui::Path ring() const;
    platform::ui::Path mark() const;
    platform::ui::View view() const;
};

} // namespace marlet
