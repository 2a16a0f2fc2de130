/*
 * Measures a request on two clocks: wall-clock dates for the consecutive stages, uptime for the
 * end marks. keyUp leaves a pending key-up on the shared record, beginRequest consumes it into a
 * new record, and the stages, events and notes then gather there. finishDelivered writes the wait
 * line and leaves the end marks in place; logSummary takes those and discards the rest. Both clear
 * what they take under the lock, so a repeat call finds nothing to write.
 */
#include "dictation/DictationTiming.hpp"

#include "common/Log.hpp"
#include "dictation/DictationActivity.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

// Whole milliseconds, truncated toward zero. The seconds are differences of wall-clock dates, whose
// doubles are off in the last bits: taken to the microsecond first, 0.2 s stays 200 ms, not 199.
std::int64_t milliseconds(double seconds) {
    return static_cast<std::int64_t>(std::round(seconds * 1e6) / 1000);
}

// A main queue this late in stopping the capture is worth a note.
constexpr std::int64_t lateMainQueue = 151;

} // namespace

DictationTiming& DictationTiming::shared() {
    return platform::Platform::current().shared<DictationTiming>();
}

double DictationTiming::uptime() {
    return platform::Clock::active().uptime();
}

DictationTiming::DictationTiming() : requestID_(platform::Crypto::uuidString()) {}

std::optional<std::string> DictationTiming::activityOwner() const {
    std::lock_guard guard(lock_);
    return activityOwner_;
}

void DictationTiming::keyUp(platform::Date at) {
    std::lock_guard guard(lock_);
    // Two copies with different lives: this one is used up by the next request, the other stays
    // for keyUpOffset.
    keyUpAt_ = at;
    lastKeyUpAt_ = at;
}

std::optional<double> DictationTiming::keyUpOffset(platform::Date start) const {
    std::lock_guard guard(lock_);
    if (!lastKeyUpAt_ || *lastKeyUpAt_ - start <= 0) {
        return std::nullopt;
    }
    return *lastKeyUpAt_ - start;
}

std::shared_ptr<DictationTiming> DictationTiming::beginRequest(std::optional<std::string> owner,
                                                               platform::Date handled, double uptime) {
    auto request = std::make_shared<DictationTiming>();
    // Guards the shared record; the new one needs no lock while no other thread has it.
    std::lock_guard guard(lock_);
    const platform::Date keyUp = keyUpAt_.value_or(handled);
    const std::int64_t waited = milliseconds(handled - keyUp);
    // A wall clock set back can put the handling before the key-up, so the wait is held at 0 here
    // to keep the anchor from landing after the given uptime.
    const std::int64_t anchored = std::max<std::int64_t>(waited, 0);
    // Carries the key-up over to the uptime clock: handling at uptime 500.000 s after a wait of
    // 180 ms gives 499.820 s.
    request->endAnchor_ = uptime - static_cast<double>(anchored) / 1000;
    request->endFromKeyUp_ = keyUpAt_.has_value();
    request->endMarks_.push_back(Mark{"main-queue", anchored, platform::Thread::isMainThread()});
    request->activityOwner_ = std::move(owner);
    request->startedAt_ = request->lastAt_ = keyUp;
    keyUpAt_.reset();
    if (waited >= lateMainQueue) {
        request->notes_.push_back("Main queue waited " + std::to_string(waited) +
                                  " ms before stopping capture");
    }
    // Below 1 ms there is no stage of its own and lastAt_ stays at the key-up, so the next stage
    // takes in that time.
    if (waited >= 1) {
        request->stages_.emplace_back("main-queue", waited);
        request->lastAt_ = handled;
    }
    return request;
}

void DictationTiming::stage(std::string_view name) {
    const platform::Date at = platform::Clock::active().now();
    std::lock_guard guard(lock_);
    // Unset on the shared record and after either closing call, so late stages are dropped.
    if (!lastAt_) {
        return;
    }
    stages_.emplace_back(std::string(name), milliseconds(at - *lastAt_));
    lastAt_ = at;
}

void DictationTiming::recordEvent(std::string_view name, bool onMainThread, double uptime) {
    std::lock_guard guard(lock_);
    if (!endAnchor_ ||
        std::ranges::any_of(endMarks_, [name](const Mark& mark) { return mark.name == name; })) {
        return;
    }
    endMarks_.push_back(Mark{std::string(name),
                             static_cast<std::int64_t>(std::llround((uptime - *endAnchor_) * 1000)),
                             onMainThread});
}

void DictationTiming::note(std::string text) {
    std::lock_guard guard(lock_);
    notes_.push_back(std::move(text));
}

void DictationTiming::finishDelivered(std::string_view stageName) {
    // Marked before the hold ends, so the time that takes stays out of "delivered".
    recordEvent("delivered", platform::Thread::isMainThread(), uptime());
    // The lock must be free here, because endHold and stage take it themselves and the mutex is
    // not recursive.
    endHold();
    stage(stageName);
    std::string line;
    {
        std::lock_guard guard(lock_);
        if (!startedAt_ || stages_.empty()) {
            return;
        }
        std::vector<std::string> parts;
        for (const auto& [name, ms] : stages_) {
            parts.push_back(name + " " + std::to_string(ms));
        }
        // The total is read from the clock, not summed: each stage is cut to whole milliseconds,
        // so the parts can add up to slightly less.
        line = "wait " + std::to_string(milliseconds(platform::Clock::active().now() - *startedAt_)) +
               " ms: " + platform::Text::joined(parts, " + ") +
               (notes_.empty() ? "" : "  [" + platform::Text::joined(notes_, ", ") + "]") + " [request " +
               requestID_.substr(0, 8) + "]";
        startedAt_.reset();
        lastAt_.reset();
        stages_.clear();
        notes_.clear();
    }
    Log::write(line);
}

std::optional<std::string> DictationTiming::logSummary() {
    endHold();
    std::optional<std::string> line;
    {
        std::lock_guard guard(lock_);
        startedAt_.reset();
        lastAt_.reset();
        stages_.clear();
        notes_.clear();
        line = takeEndTimingLine();
    }
    if (line) {
        Log::write(*line);
    }
    return line;
}

void DictationTiming::endHold() {
    DictationActivity::end(activityOwner());
}

// Expects the caller to hold lock_. Clearing the anchor also makes recordEvent ignore what comes
// later.
std::optional<std::string> DictationTiming::takeEndTimingLine() {
    if (!endAnchor_ || endMarks_.empty()) {
        return std::nullopt;
    }
    std::ranges::stable_sort(endMarks_, {}, &Mark::milliseconds);
    std::vector<std::string> marks;
    for (const auto& mark : endMarks_) {
        marks.push_back(mark.name + " " + std::to_string(mark.milliseconds) +
                        (mark.onMainThread ? "@main" : ""));
    }
    endAnchor_.reset();
    endMarks_.clear();
    return "dictation/end-timing (ms after " + std::string(endFromKeyUp_ ? "key-up" : "stop") +
           "): " + platform::Text::joined(marks, " · ");
}

} // namespace marlet
