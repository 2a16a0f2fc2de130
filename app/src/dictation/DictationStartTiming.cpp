/*
 * Collects named times for the start of a dictation and turns them into one sorted line. begin
 * notes the key-down, start fixes the zero point and converts the waiting pre-marks, mark adds to
 * whichever list is open, and report empties the measurement. Key-down, anchor and both lists
 * share one lock, which logReport no longer holds when it writes.
 */
#include "dictation/DictationStartTiming.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

std::int64_t markMilliseconds(double seconds) {
    return std::llround(seconds * 1000);
}

template <class List> bool hasMarkNamed(const List& list, std::string_view name) {
    return std::ranges::any_of(list, [name](const auto& entry) { return entry.first == name; });
}

} // namespace

DictationStartTiming& DictationStartTiming::shared() {
    return platform::Platform::current().shared<DictationStartTiming>();
}

void DictationStartTiming::begin(platform::Date keyDown) {
    std::lock_guard guard(lock_);
    keyDownAt_ = keyDown;
    // Pre-marks older than this press belong to an earlier one that never reached start.
    std::erase_if(preMarks_, [keyDown](const PreMark& mark) { return mark.second < keyDown; });
}

void DictationStartTiming::start(platform::Date now) {
    std::lock_guard guard(lock_);
    // Taking the key-down out means a second start without a new press measures from its own now.
    const std::optional<platform::Date> keyDown = std::exchange(keyDownAt_, std::nullopt);
    fromKeyDown_ = keyDown && now - *keyDown < keyDownLimit;
    anchor_ = fromKeyDown_ ? *keyDown : now;
    // Replaces marks left unreported. With the key-down at 100.000 s and the start at 100.045 s
    // this is "queue 45"; without a key-down it is 0.
    marks_.assign({{"queue", markMilliseconds(now - *anchor_)}});
    if (fromKeyDown_) {
        for (const auto& [name, time] : preMarks_) {
            if (time >= *anchor_ && !hasMarkNamed(marks_, name)) {
                marks_.emplace_back(name, markMilliseconds(time - *anchor_));
            }
        }
    }
    preMarks_.clear();
}

void DictationStartTiming::mark(std::string_view name, platform::Date time) {
    std::lock_guard guard(lock_);
    if (anchor_) {
        if (!hasMarkNamed(marks_, name)) {
            marks_.emplace_back(std::string(name), markMilliseconds(time - *anchor_));
        }
    } else if (keyDownAt_ && preMarks_.size() < maxPreMarks && !hasMarkNamed(preMarks_, name)) {
        // Held as a date, because the zero point is not settled until start.
        preMarks_.emplace_back(std::string(name), time);
    }
}

void DictationStartTiming::mark(std::string_view name) {
    mark(name, platform::Clock::active().now());
}

std::optional<std::string> DictationStartTiming::report() {
    std::lock_guard guard(lock_);
    if (!anchor_ || marks_.empty()) {
        return std::nullopt;
    }
    // Pre-marks were appended behind "queue" though they may have happened before it; equal times
    // keep their recording order.
    std::ranges::stable_sort(marks_, {}, &Mark::second);
    std::string line =
        std::string("dictation/start-timing (ms after ") + (fromKeyDown_ ? "key-down" : "startRec") + "): ";
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        line += (i ? " · " : "") + marks_[i].first + " " + std::to_string(marks_[i].second);
    }
    anchor_.reset();
    marks_.clear();
    return line;
}

void DictationStartTiming::logReport() {
    if (auto line = report()) {
        Log::write(*line);
    }
}

std::vector<std::string> DictationStartTiming::markNames() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> names;
    for (const auto& mark : marks_) {
        names.push_back(mark.first);
    }
    return names;
}

} // namespace marlet
