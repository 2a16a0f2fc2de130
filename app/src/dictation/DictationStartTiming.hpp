#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// How long each step of starting a dictation takes after the key press: named marks in
// milliseconds, one log line per dictation. Marks that come between the key-down and the start are
// held as pre-marks and folded in at the start. Any thread.
class DictationStartTiming {
public:
    static constexpr std::size_t maxPreMarks = 16;
    // A key-down this old or older no longer anchors a start.
    static constexpr double keyDownLimit = 10.0;

    static DictationStartTiming& shared();

    // A physical key-down.
    void begin(platform::Date keyDown);
    // The press handler starts a dictation: measures from the recent key-down, else from now.
    void start(platform::Date now);
    // The first mark of a name wins.
    void mark(std::string_view name, platform::Date time);
    // Marked at the active clock's present.
    void mark(std::string_view name);
    // The line of the marks, closing the measurement; none without marks.
    std::optional<std::string> report();
    void logReport();

    // The measured marks' names in recording order.
    std::vector<std::string> markNames() const;

private:
    using Mark = std::pair<std::string, std::int64_t>;
    using PreMark = std::pair<std::string, platform::Date>;

    mutable std::mutex lock_;
    std::optional<platform::Date> keyDownAt_;
    std::optional<platform::Date> anchor_;
    bool fromKeyDown_ = false;
    std::vector<Mark> marks_;
    std::vector<PreMark> preMarks_;
};

} // namespace marlet
