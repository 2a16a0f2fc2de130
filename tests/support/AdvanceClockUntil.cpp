/*
 * Moves a manual clock in small steps while answers from outside the process arrive in real time.
 * Each pass asks the condition first, then waits for answers that hold the clock, and only then
 * advances. That waiting does not use up the clock budget.
 */
#include "tests/support/AdvanceClockUntil.hpp"

#include "platform/runtime/Platform.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace marlet::testing {
namespace {

using Answers = std::vector<platform::Activity::Answer>;

Answers awaited() {
    return platform::Platform::current().activity().awaitedAnswers();
}

bool holdsClock(const Answers& answers) {
    return std::ranges::any_of(answers, &platform::Activity::Answer::holdsClock);
}

// Runs the main loop until `done` holds or no awaited answer holds the clock; false after the
// ceiling, with a failure naming those still awaited.
bool letAnswersCome(const platform::ManualClock& clock, const std::function<bool()>& done, double ceiling) {
    if (runMainUntil([&] { return done() || !holdsClock(awaited()); }, ceiling)) {
        return true;
    }
    std::string names;
    for (const auto& answer : awaited()) {
        names += "\n  " + answer.what;
    }
    ADD_FAILURE() << "the manual clock waited " << ceiling << " s of real time at uptime "
                  << clock.uptime() << " for answers from outside:" << names;
    return false;
}

} // namespace

bool advanceClockUntil(platform::ManualClock& clock, const std::function<bool()>& done, ClockSteps steps) {
    for (double passed = 0;;) {
        if (done()) {
            return true;
        }
        if (holdsClock(awaited())) {
            if (!letAnswersCome(clock, done, steps.ceilingSeconds)) {
                return false;
            }
            // Starts over without a step, since the answer may have met the condition or led to
            // another awaited one.
            continue;
        }
        // The last step is cut to what remains: 0.025 s at 0.01 goes 0.01, 0.01, 0.005. The
        // threshold below absorbs rounding left in the sum.
        const double step = std::min(steps.step, steps.clockSeconds - passed);
        if (step <= 1e-9) {
            return false;
        }
        if (!awaited().empty() && runMainUntil(done, step)) {
            return true;
        }
        clock.advance(step);
        passed += step;
    }
}

// The condition never holds, so false after the full time is the normal end.
void advanceClockBy(platform::ManualClock& clock, double seconds, double step) {
    (void)advanceClockUntil(clock, [] { return false; }, {step, seconds});
}

} // namespace marlet::testing
