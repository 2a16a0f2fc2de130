/*
 * Draws the dialog progress line by measuring the offered width and laying a capsule over the
 * track, sized from the fraction or moved by the frame time.
 */
#include "design/MarletDialogProgressBar.hpp"

#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

ui::View MarletDialogProgressBar::body(ui::Context& context) const {
    double time = progress.indeterminate ? context.frameTime() : 0;
    double shown = std::clamp(progress.fraction, 0.0, 1.0);
    ui::View bar = ui::GeometryReader(
        [progress = progress, track = track, fill = fill, time, shown](const ui::GeometryProxy& proxy) {
            double w = proxy.size().width;
            ui::View segment;
            if (progress.indeterminate) {
                double t = std::fmod(time, period);
                // The segment starts and ends just outside the bar: with w = 200 it is 60 wide,
                // and x runs from -60 at t = 0 through 70 at 0.8 towards 200.
                double x = (t / period) * (0.3 * w + w) - 0.3 * w;
                segment = ui::Shape::capsule(ui::CornerStyle::continuous)
                              .fill(fill)
                              .frame(0.3 * w, height)
                              .offset(x, 0);
            } else {
                // A fraction of 0.01 at width 200 gives 2, so the 6-point height wins.
                segment = ui::Shape::capsule(ui::CornerStyle::continuous)
                              .fill(fill)
                              .frame(std::max(height, shown * w), height);
            }
            return ui::ZStack(ui::Alignment::leading(),
                              {ui::Shape::capsule(ui::CornerStyle::continuous).fill(track), segment});
        });
    std::string value = progress.indeterminate ? "" : std::to_string(std::lround(shown * 100)) + "%";
    // The clip hides the part of a moving segment that lies beyond the ends.
    return bar.frame(std::nullopt, height)
        .clipShape(ui::Shape::capsule(ui::CornerStyle::continuous))
        .accessibilityContainer()
        .accessibilityValue(value);
}

} // namespace marlet
