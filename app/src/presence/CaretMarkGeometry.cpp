/*
 * Judges whether a caret rectangle can be believed, detects one reported a line too high, and
 * converts a good one into the panel's frame. The checks are pure arithmetic on their arguments,
 * with small tolerances for rounding and loose frames. Input points have y growing down; only
 * `panelFrame` turns them over.
 */
#include "presence/CaretMarkGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::CaretMarkGeometry {

namespace {

platform::Rect caretGrownBy(const platform::Rect& rect, double amount) {
    return {{rect.origin.x - amount, rect.origin.y - amount},
            {rect.size.width + 2 * amount, rect.size.height + 2 * amount}};
}

double caretLineMiddle(const platform::Rect& rect) {
    return rect.origin.y + rect.size.height / 2;
}

} // namespace

std::string_view rawValue(Verdict verdict) {
    switch (verdict) {
    case Verdict::ok:
        return "ok";
    case Verdict::zero:
        return "zero";
    case Verdict::flat:
        return "flat";
    case Verdict::huge:
        return "huge";
    case Verdict::outside:
        return "outside";
    case Verdict::offscreen:
        return "offscreen";
    case Verdict::none:
        break;
    }
    return "none";
}

Verdict judge(const std::optional<platform::Rect>& line, std::optional<double> caretX,
              const std::optional<platform::Rect>& field, const std::vector<platform::Rect>& displays) {
    // Non-finite numbers must go first: NaN fails every comparison, so it would slip past both
    // height checks below.
    if (!line || !caretX || !std::isfinite(line->origin.x) || !std::isfinite(line->origin.y) ||
        !std::isfinite(line->size.width) || !std::isfinite(line->size.height) || !std::isfinite(*caretX)) {
        return Verdict::none;
    }
    // An empty 0 by 0 rectangle is `zero`; 0 by 1 or 5 by 0 is `flat`. Heights from 2 to 120 go
    // on.
    if (line->size.height < 2) {
        return line->size.width == 0 && line->size.height == 0 ? Verdict::zero : Verdict::flat;
    }
    if (line->size.height > 120) {
        return Verdict::huge;
    }
    const platform::Point point{*caretX, caretLineMiddle(*line)};
    // A missing field frame skips this test. With one, the caret may stray up to 6 points: at x =
    // 95 it still belongs to a field starting at 100.
    if (field && !caretGrownBy(*field, 6).contains(point)) {
        return Verdict::outside;
    }
    const bool onDisplay = std::ranges::any_of(
        displays, [&](const platform::Rect& bounds) { return caretGrownBy(bounds, 1).contains(point); });
    return onDisplay ? Verdict::ok : Verdict::offscreen;
}

Shift collapsedShift(const platform::Rect& collapsed, const platform::Rect& probe, double probeX) {
    const double height = collapsed.size.height;
    if (height < 2) {
        return Shift::undecided;
    }
    // The neighbour must look like the same line of text: for a height of 18, at most 4.5 points
    // of difference in height and 1.5 in x.
    if (std::abs(probe.size.height - height) > std::max(height / 4, 2.0) ||
        std::abs(probeX - collapsed.origin.x) > 1.5) {
        return Shift::undecided;
    }
    // Positive when the neighbour is lower. At height 18, d = 1 is in place, 18 is one line up,
    // and 9 or -18 stays undecided. For very low lines both tests could match, and in place wins.
    const double d = probe.origin.y - collapsed.origin.y;
    if (std::abs(d) <= 2) {
        return Shift::inPlace;
    }
    return std::abs(d - height) <= 2 ? Shift::oneLineUp : Shift::undecided;
}

platform::Rect panelFrame(double caretX, const platform::Rect& line, double screenTop) {
    // Caret x 500 on a line at y 200, height 20, has its middle at 210; under a screen top of 900
    // the origin is (476, 900 - 210 - 24 = 666).
    return {{caretX - side / 2, screenTop - caretLineMiddle(line) - side / 2}, {side, side}};
}

} // namespace marlet::CaretMarkGeometry
