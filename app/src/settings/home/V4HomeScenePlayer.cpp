/*
 * Runs a demo scene's step counter from a repeating timer on the main run loop. Callers choose a
 * mode with mode() and hand it to apply(), which starts or stops the timer; tick() then passes the
 * current state through advance() and publishes what changed.
 */
#include "settings/home/V4HomeScenePlayer.hpp"

#include "platform/runtime/RunLoop.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/scenes/V4SceneFrame.hpp"

#include <algorithm>

namespace marlet {

std::string V4HomeScenePlayer::Mode::key() const {
    switch (kind) {
    case Kind::hold:
        return "hold-" + std::to_string(step);
    case Kind::play:
        return "play";
    case Kind::pause:
        break;
    }
    return "pause";
}

V4HomeScenePlayer::~V4HomeScenePlayer() {
    stop();
}

void V4HomeScenePlayer::apply(Mode mode, int count) {
    count_ = std::max(count, 1);
    switch (mode.kind) {
    case Mode::Kind::hold:
        stop();
        rest_ = 0;
        // Holding the step already on show publishes nothing; otherwise the new cycle has the
        // scene drawn afresh at the held step.
        if (step.get() != mode.step) {
            step.set(mode.step);
            cycle.set(cycle.get() + 1);
        }
        return;
    case Mode::Kind::play:
        // A second play keeps the running timer and its phase, while the count set above applies
        // from the next tick.
        if (timer_) {
            return;
        }
        // Common modes: the scene goes on while a menu is open or the page scrolls.
        timer_ = platform::RunLoop::main().scheduleTimer(
            sceneStepSeconds, true,
            [weak = weak_from_this()](platform::Timer&) {
                // The player owns the timer, so a strong capture would keep both alive.
                if (auto player = weak.lock()) {
                    player->tick();
                }
            },
            platform::RunLoopModes::common());
        return;
    case Mode::Kind::pause:
        // Step and rest stay as they are, so a later play goes on from here.
        stop();
        return;
    }
}

void V4HomeScenePlayer::stop() {
    if (timer_) {
        std::exchange(timer_, nullptr)->invalidate();
    }
}

void V4HomeScenePlayer::restart() {
    rest_ = 0;
    step.set(0);
    cycle.set(cycle.get() + 1);
}

V4HomeScenePlayer::Advance V4HomeScenePlayer::advance(int step, int rest, int count) {
    // With count 3, the ticks from step 0 give 1, 2, 2 (rest 1), 2 (rest 2), then 0 wrapped. A
    // one-step scene wraps on the third tick and changes just the cycle.
    if (step < count - 1) {
        return {step + 1, 0, false};
    }
    if (rest >= 2) {
        return {0, 0, true};
    }
    return {step, rest + 1, false};
}

void V4HomeScenePlayer::tick() {
    const Advance next = advance(step.get(), rest_, count_);
    rest_ = next.rest;
    if (next.wrapped) {
        cycle.set(cycle.get() + 1);
    }
    // An unchanged step is not told again: a rest tick rebuilds nothing.
    if (next.step != step.get()) {
        step.set(next.step);
    }
}

V4HomeScenePlayer::Mode V4HomeScenePlayer::mode(int count, bool holdFinal,
                                                std::optional<std::int64_t> pinnedStep, bool visible) {
    if (pinnedStep) {
        const std::int64_t last = count - 1;
        // Clamped in 64 bits before the cast: with 4 steps, 9 becomes 3 and -2 becomes 0.
        return Mode::hold(static_cast<int>(std::min(last, std::max<std::int64_t>(*pinnedStep, 0))));
    }
    if (holdFinal) {
        return Mode::hold(count - 1);
    }
    return visible ? Mode::play() : Mode::pause();
}

std::optional<std::int64_t> V4HomeScenePlayer::pinnedStep() {
    return V4StandOverrides::homeStep();
}

} // namespace marlet
