#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/runtime/Platform.hpp"

#include <cmath>

namespace marlet {
namespace {

constexpr std::int64_t typingOnLetters = 5;

using LayoutClock::now;

// Truncated to whole milliseconds, after rounding to microseconds: the difference of two uptimes
// is not exact, and 0.8 s must not come out as 799 ms.
std::int64_t elapsedMs(double since) {
    return static_cast<std::int64_t>(std::round((now() - since) * 1e6)) / 1000;
}

} // namespace

void LayoutSwitcher::openFlipProbe(std::int64_t wordLength) {
    finishFlipProbe("new-flip");
    flipProbeAt = now();
    flipProbeLetters = 0;
    flipProbeBS = 0;
    flipProbeWordLen = wordLength;
    flipProbeFirstMs = -1;
}

void LayoutSwitcher::markFlipProbeFirstEvent() {
    if (flipProbeAt && flipProbeFirstMs < 0) {
        flipProbeFirstMs = elapsedMs(*flipProbeAt);
    }
}

void LayoutSwitcher::flipProbeLetter() {
    if (!flipProbeAt) {
        return;
    }
    markFlipProbeFirstEvent();
    if (flipProbeBS > 0) {
        finishFlipProbe("letters-after-erase");
        return;
    }
    if (++flipProbeLetters >= typingOnLetters) {
        finishFlipProbe("typing-on");
    }
}

void LayoutSwitcher::flipProbeBackspace() {
    if (!flipProbeAt) {
        return;
    }
    markFlipProbeFirstEvent();
    ++flipProbeBS;
    if (flipProbeWordLen >= 1 && flipProbeBS >= flipProbeWordLen + flipProbeLetters) {
        finishFlipProbe("erased-whole-word");
    }
}

void LayoutSwitcher::closeFlipProbe(std::string_view outcome) {
    if (!flipProbeAt) {
        return;
    }
    markFlipProbeFirstEvent();
    finishFlipProbe(outcome);
}

void LayoutSwitcher::finishFlipProbe(std::string_view outcome) {
    if (!flipProbeAt) {
        return;
    }
    std::int64_t first = flipProbeFirstMs >= 0 ? flipProbeFirstMs : elapsedMs(*flipProbeAt);
    Log::write("layout/flip-then: outcome=" + std::string(outcome) + ", letters " +
               std::to_string(flipProbeLetters) + ", bs " + std::to_string(flipProbeBS) + ", word " +
               std::to_string(flipProbeWordLen) + " chars, first event after " + std::to_string(first) +
               " ms");
    flipProbeAt.reset();
}

} // namespace marlet
