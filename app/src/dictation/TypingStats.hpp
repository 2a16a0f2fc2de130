#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace marlet {

// The rhythm of the person's own typing: intervals between keys and after a space, and our own
// delay in handling a key, logged now and then; the typical pause after a space for live polish;
// and the measured typing of the monthly statistics. Main thread.
namespace TypingStats {

// One key event as the statistics count it.
struct MonthlyEvent {
    std::int64_t characters = 0; // 1 for a key that types a character
    bool isEditing = false;
    std::int64_t correctionActions = 0; // 1 for a key that takes text back

    bool operator==(const MonthlyEvent&) const = default;
};

// Whether the measured stream records an event and whether it continues the typing burst.
struct MonthlySessionDecision {
    bool shouldRecord = false;
    bool continuesBurst = false;

    bool operator==(const MonthlySessionDecision&) const = default;
};

// Where the measured typing goes: the monthly statistics unless a test gives its own.
struct Statistics {
    std::function<void(double seconds)> typingGap;
    std::function<void(std::int64_t characters, std::int64_t events, std::int64_t correctionActions,
                       bool startsBurst, double seconds)>
        typingEvent;
    std::function<void(std::int64_t characters, std::int64_t events, std::int64_t correctionActions,
                       double seconds, bool untimed)>
        benefitTypingEvent;

    static Statistics monthly();
};

inline constexpr std::size_t seriesLimit = 400;
inline constexpr std::uint64_t controlFlag = 0x40000;
inline constexpr std::uint64_t commandFlag = 0x100000;
inline constexpr std::uint64_t fnFlag = 0x800000;

// A key press the input tap handled, with the event's timestamp in ticks of the host's clock.
void record(std::uint64_t timestamp, std::int64_t keyCode, std::uint64_t flags);
MonthlyEvent classify(std::int64_t keyCode, std::uint64_t flags);
// `gap` is none while the stream is idle.
MonthlySessionDecision decide(const MonthlyEvent& event, std::optional<double> gap);
// The 90th percentile of the pauses after a space within 0.2 ... 0.8 s; none below 30 of them.
std::optional<double> afterSpacePause();
void logRhythm();
void setStatistics(Statistics statistics);

} // namespace TypingStats
} // namespace marlet
