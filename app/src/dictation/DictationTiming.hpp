#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace marlet {

// The timing of one dictation from its key-up (or the stop of a latched recording) to delivery. It
// writes the "wait" line, which splits that time into named stages with notes, and the
// "dictation/end-timing" line of named end marks in milliseconds after the key-up on the uptime
// clock. The shared record takes the key-ups from the key handlers and makes the record of each
// request, which travels with the request and ends its dictation hold. Any thread: every field is
// under the record's own lock, and lines are written after it is let go.
class DictationTiming {
public:
    // The shared record, made on first use.
    static DictationTiming& shared();
    // The system uptime in seconds: the clock of the end marks.
    static double uptime();

    DictationTiming();

    const std::string& requestID() const { return requestID_; }
    std::optional<std::string> activityOwner() const;

    // The shared record's side.
    void keyUp(platform::Date at);
    // The last key-up after `start`, in seconds; none without one.
    std::optional<double> keyUpOffset(platform::Date start) const;
    // The record of the request whose capture the main thread took over at `handled`, anchored at
    // the pending key-up (at `handled` when there is none); it ends the hold of `owner`.
    std::shared_ptr<DictationTiming> beginRequest(std::optional<std::string> owner, platform::Date handled,
                                                  double uptime);

    // The request's side.
    void stage(std::string_view name);
    // The first time the named mark was reached; later ones are ignored.
    void recordEvent(std::string_view name, bool onMainThread, double uptime);
    void note(std::string text);
    // A delivered dictation: marks "delivered", ends the hold, closes the last stage and writes the
    // wait line once.
    void finishDelivered(std::string_view stageName);
    // Ends the hold, drops the stages and notes unwritten, and writes and returns the end-timing
    // line once.
    std::optional<std::string> logSummary();

private:
    struct Mark {
        std::string name;
        std::int64_t milliseconds = 0;
        bool onMainThread = false;
    };

    void endHold();
    std::optional<std::string> takeEndTimingLine();

    const std::string requestID_;
    mutable std::mutex lock_;
    std::optional<std::string> activityOwner_;
    std::optional<platform::Date> keyUpAt_;
    std::optional<platform::Date> lastKeyUpAt_;
    std::optional<platform::Date> startedAt_;
    std::optional<platform::Date> lastAt_;
    std::vector<std::pair<std::string, std::int64_t>> stages_;
    std::vector<std::string> notes_;
    std::optional<double> endAnchor_;
    bool endFromKeyUp_ = false;
    std::vector<Mark> endMarks_;
};

} // namespace marlet
