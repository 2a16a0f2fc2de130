/*
 * Follows one flip at a time and writes a single log line about what came next. openFlipProbe
 * starts the count, letters and backspaces advance it, and finishFlipProbe logs and clears
 * openedAt_, whose presence means that a probe is running. Until the next opening, further events
 * are ignored.
 */
#include "layout/LayoutFlipThenProbe.hpp"

#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "platform/runtime/Platform.hpp"

#include <cmath>

namespace marlet {
namespace {

constexpr std::int64_t typingOnLetters = 5;

using LayoutClock::now;

// Truncated to whole milliseconds, after rounding to microseconds: the difference of two uptimes
// is not exact, and 0.8 s must not come out as 799 ms.
std::int64_t elapsedMs(double since) {
    // A difference of 0.7999999999 s rounds to 800000 microseconds, and integer division gives
    // 800.
    return static_cast<std::int64_t>(std::round((now() - since) * 1e6)) / 1000;
}

} // namespace

void LayoutFlipThenProbe::openFlipProbe(std::int64_t wordLength) {
    // A probe still running is logged before its counters are overwritten.
    finishFlipProbe("new-flip");
    openedAt_ = now();
    letters_ = 0;
    backspaces_ = 0;
    wordLength_ = wordLength;
    // Minus one stands for no event yet, since 0 ms is a valid reading.
    firstMs_ = -1;
}

void LayoutFlipThenProbe::markFlipProbeFirstEvent() {
    if (openedAt_ && firstMs_ < 0) {
        firstMs_ = elapsedMs(*openedAt_);
    }
}

void LayoutFlipThenProbe::flipProbeLetter() {
    if (!openedAt_) {
        return;
    }
    markFlipProbeFirstEvent();
    // The letter that ends the probe here is not counted in the log line.
    if (backspaces_ > 0) {
        finishFlipProbe("letters-after-erase");
        return;
    }
    if (++letters_ >= typingOnLetters) {
        finishFlipProbe("typing-on");
    }
}

void LayoutFlipThenProbe::flipProbeBackspace() {
    if (!openedAt_) {
        return;
    }
    markFlipProbeFirstEvent();
    ++backspaces_;
    // Letters typed since the flip must be erased too: a word of 5 and 2 more letters take 7
    // backspaces. A length below 1 turns this outcome off.
    if (wordLength_ >= 1 && backspaces_ >= wordLength_ + letters_) {
        finishFlipProbe("erased-whole-word");
    }
}

void LayoutFlipThenProbe::closeFlipProbe(std::string_view outcome) {
    if (!openedAt_) {
        return;
    }
    markFlipProbeFirstEvent();
    finishFlipProbe(outcome);
}

void LayoutFlipThenProbe::finishFlipProbe(std::string_view outcome) {
    if (!openedAt_) {
        return;
    }
    // Without any event, as when a new flip follows directly, the time until now is logged.
    std::int64_t first = firstMs_ >= 0 ? firstMs_ : elapsedMs(*openedAt_);
    Log::write("layout/flip-then: outcome=" + std::string(outcome) + ", letters " + std::to_string(letters_) +
               ", bs " + std::to_string(backspaces_) + ", word " + std::to_string(wordLength_) +
               " chars, first event after " + std::to_string(first) + " ms");
    openedAt_.reset();
}

} // namespace marlet
