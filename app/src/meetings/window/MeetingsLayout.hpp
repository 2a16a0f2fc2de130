#pragma once

// The meetings window's fixed sizes, in points, and whether the speakers panel fits beside the
// transcript.
namespace marlet::MeetingsLayout {

inline constexpr double listWidth = 248;
inline constexpr double minWidth = 860;
inline constexpr double minHeight = 520;
inline constexpr double speakersWidth = 200;
// The panel as a card, padded 12 points left and right and 10 top and bottom.
inline constexpr double speakersCardWidth = 224;
inline constexpr double gap = 12;
// The narrowest transcript that may stay beside the panel.
inline constexpr double minTextWidth = 400;

// From 612 points on.
constexpr bool speakersBeside(double width) { return width - speakersWidth - gap >= minTextWidth; }

} // namespace marlet::MeetingsLayout
