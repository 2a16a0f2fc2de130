/*
 * Turns a clock counted in steps into the step on show and the seconds spent in it, then answers
 * from these two alone how visible, how far along or how pressed a piece is. Nothing is remembered
 * between frames, so any moment can be drawn in any order.
 */
#include "settings/scenes/V4SceneFrame.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

bool listedStep(std::initializer_list<int> steps, int step) {
    return std::ranges::find(steps, step) != steps.end();
}

} // namespace

V4SceneFrame V4SceneFrame::of(int count, double clock) {
    V4SceneFrame frame;
    frame.count = std::max(count, 1);
    // Rounding up and taking one off keeps a whole number in the step it ends: 2.0 gives step 1
    // with 1.5 s gone, 2.2 gives step 2 with 0.3 s. A clock of 0 would give -1, hence the lower
    // bound.
    const double started = std::ceil(clock) - 1;
    frame.step = static_cast<int>(std::min<double>(frame.count - 1, std::max(started, 0.0)));
    frame.local = std::max((clock - frame.step) * sceneStepSeconds, 0.0);
    return frame;
}

double V4SceneFrame::elapsed() const {
    return sceneStepSeconds * step + local;
}

double V4SceneFrame::since(int k) const {
    return step < k ? -1 : sceneStepSeconds * (step - k) + local;
}

double V4SceneFrame::shown(std::initializer_list<int> steps, double fade) const {
    if (steps.size() == 0) {
        return 0;
    }
    // A listed step before this one means the piece is already up, so neighbouring steps join
    // without a dip. Step 0 has none before it and fades in.
    const bool stays = step > 0 && listedStep(steps, step - 1);
    const double faded = std::clamp(local / fade, 0.0, 1.0);
    if (listedStep(steps, step)) {
        return stays ? 1 : faded;
    }
    return stays ? 1 - faded : 0;
}

double V4SceneFrame::tap(std::initializer_list<int> steps) const {
    if (!listedStep(steps, step)) {
        return 0;
    }
    const double x = local / 0.55;
    if (x <= 0 || x >= 1) {
        return 0;
    }
    // Down in the first 0.35 of the tap, up in the other 0.65; both sides give 1 where they meet.
    return x < 0.35 ? x / 0.35 : (1 - x) / 0.65;
}

} // namespace marlet
