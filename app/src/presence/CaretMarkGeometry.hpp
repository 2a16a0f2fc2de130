#pragma once

#include "platform/desktop/Geometry.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace marlet {

// Whether a caret rectangle read over accessibility is believable, and where the mark's panel goes.
// Accessibility space: origin at the top-left corner of the primary display, y growing downwards.
namespace CaretMarkGeometry {

// The side of the mark's panel and of its view, in points.
inline constexpr double side = 48;

// In judging order; the raw values are the names.
enum class Verdict { ok, zero, flat, huge, outside, offscreen, none };
inline constexpr Verdict verdicts[] = {Verdict::ok,      Verdict::zero,      Verdict::flat, Verdict::huge,
                                       Verdict::outside, Verdict::offscreen, Verdict::none};
std::string_view rawValue(Verdict verdict);

// The line's vertical middle at the caret x is the point judged; `field` is the element's frame.
Verdict judge(const std::optional<platform::Rect>& line, std::optional<double> caretX,
              const std::optional<platform::Rect>& field, const std::vector<platform::Rect>& displays);

enum class Shift { inPlace, oneLineUp, undecided };
// Whether the collapsed route's line sits where a neighbouring character's line does, or one line
// above it; `probeX` is that character's edge next to the caret.
Shift collapsedShift(const platform::Rect& collapsed, const platform::Rect& probe, double probeX);

// The panel's frame in screen coordinates (bottom-left origin) centred on (caret x, line middle);
// `screenTop` is the top of the primary screen.
platform::Rect panelFrame(double caretX, const platform::Rect& line, double screenTop);

} // namespace CaretMarkGeometry
} // namespace marlet
