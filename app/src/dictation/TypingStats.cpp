/*
 * Times each key press against the ones before and passes counts and gaps to the statistics
 * callbacks. A press is first classed as typing, editing or other, then updates three streams that
 * end under different rules: one for gaps between characters, one for bursts, one for the benefit
 * count. Beside them, bounded series of intervals and delays feed the percentiles for the log line
 * and the pause after a space. All of it is one shared state without a lock.
 */
#include "dictation/TypingStats.hpp"

#include "common/Log.hpp"
#include "platform/desktop/ChordKeys.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <string>
#include <utility>

namespace marlet::TypingStats {
namespace {

// The host's monotonic clock is the runtime clock, in 1 ns ticks.
constexpr double ticksPerSecond = 1e9;
constexpr std::int64_t spaceKey = 49;
constexpr double burstGap = 1;
constexpr double rhythmGapLimit = 5;
constexpr double delayLimit = 0.5;
constexpr std::size_t rhythmLineMinimum = 50;
constexpr double rhythmLinePeriod = 300;
constexpr std::size_t afterSpaceMinimum = 30;

using Series = std::deque<double>;

// A stream of events with the time of its last one; idle until its first.
struct Stream {
    double last = 0;
    bool idle = true;
    // Characters typed in this stream that a correction can still take back.
    std::int64_t characters = 0;

    std::optional<double> gapTo(double now) const { return idle ? std::nullopt : std::optional(now - last); }
    void touch(double now) {
        last = now;
        idle = false;
    }
    void end() { *this = Stream{}; }
};

struct State {
    Series characters, afterSpace, delays;
    double previousKey = 0;
    bool hadPreviousKey = false;
    bool previousWasSpace = false;
    Stream gapChain, measured, benefit;
    // Minus infinity lets the first line through without waiting for the period.
    double lastRhythmLine = -std::numeric_limits<double>::infinity();
    Statistics statistics = Statistics::monthly();
};

State& state() {
    return platform::Platform::current().shared<State>();
}

double hostNow() {
    const auto ticks = std::llround(platform::Clock::active().uptime() * ticksPerSecond);
    return static_cast<double>(ticks) / ticksPerSecond;
}

void append(Series& series, double value) {
    series.push_back(value);
    if (series.size() > seriesLimit) {
        series.pop_front();
    }
}

bool isCharacterKey(std::int64_t key) {
    return (key >= 0 && key <= 9) || (key >= 11 && key <= 35) || (key >= 37 && key <= 47) || key == 49 ||
           key == 50 || key == 65 || key == 67 || key == 69 || key == 75 || key == 78 ||
           (key >= 81 && key <= 89) || key == 91 || key == 92;
}

bool isEditingKey(std::int64_t key) {
    static constexpr std::array<std::int64_t, 13> keys{36,  48,  51,  76,  115, 116, 117,
                                                       119, 121, 123, 124, 125, 126};
    return std::ranges::find(keys, key) != keys.end();
}

// What a key-down with Command does to the text: select all, undo, cut, copy or paste, by the
// character its key types where the person types; undo and cut take text back.
struct CommandEdit {
    bool editing = false;
    bool takesBack = false;
};
// Goes by the typed character and not the key code, so the shortcuts follow the keyboard layout. A
// code that does not fit 16 bits is no edit, as the cast would turn it into another key.
CommandEdit commandEdit(std::int64_t keyCode, std::uint64_t flags) {
    if (!std::in_range<std::uint16_t>(keyCode)) {
        return {};
    }
    const std::string character =
        platform::ChordKeys::current().character(static_cast<std::uint16_t>(keyCode), flags);
    const bool takesBack = character == "z" || character == "x";
    return {takesBack || character == "a" || character == "c" || character == "v", takesBack};
}

// The rank is rounded down, with no interpolation: of 30 values, q = 0.9 gives floor(29 * 0.9) =
// 26, the 27th smallest. Sorts a copy, since the series must stay in order of age for append to
// drop the oldest.
std::optional<double> percentile(const Series& series, double q) {
    if (series.empty()) {
        return std::nullopt;
    }
    std::vector<double> sorted(series.begin(), series.end());
    std::ranges::sort(sorted);
    const auto index = static_cast<std::size_t>(std::floor(static_cast<double>(sorted.size() - 1) * q));
    return sorted[std::min(index, sorted.size() - 1)];
}

std::string milliseconds(const Series& series, double q) {
    auto value = percentile(series, q);
    if (!value) {
        return "?";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", *value * 1000);
    return text;
}

// Ticks are nanoseconds here, so the reading in ticks and the one in nanoseconds are the same.
void recordDelay(State& s, double now, std::uint64_t timestamp) {
    const double delay = now - static_cast<double>(timestamp) / ticksPerSecond;
    if (delay >= 0 && delay < delayLimit) {
        append(s.delays, delay);
    }
}

// Filed by the key before, not the current one: a space at 10.0 s and a key at 10.3 s add 0.3 to
// afterSpace.
void recordRhythm(State& s, double now) {
    const double interval = now - s.previousKey;
    if (s.hadPreviousKey && interval > 0 && interval < rhythmGapLimit) {
        append(s.previousWasSpace ? s.afterSpace : s.characters, interval);
    }
}

void recordCharacter(State& s, const MonthlyEvent& e, double now) {
    // This gap has no upper limit here, and it reaches over editing keys in between, which do not
    // touch this chain.
    if (auto gap = s.gapChain.gapTo(now)) {
        s.statistics.typingGap(*gap);
    }
    s.gapChain.touch(now);

    const auto gap = s.measured.gapTo(now);
    // A zero or negative gap is passed as none and so starts a new burst. With a gap of 0.4 s the
    // burst goes on and 0.4 is counted; after 1.5 s a new one starts, with 0 seconds and its
    // character count back at 1.
    const MonthlySessionDecision decision = decide(e, gap && *gap > 0 ? gap : std::nullopt);
    s.measured.characters = decision.continuesBurst ? s.measured.characters + e.characters : e.characters;
    s.statistics.typingEvent(e.characters, 1, 0, !decision.continuesBurst,
                             decision.continuesBurst ? *gap : 0);
    s.measured.touch(now);

    const auto benefitGap = s.benefit.gapTo(now);
    s.benefit.characters += e.characters;
    s.statistics.benefitTypingEvent(e.characters, 1, 0, benefitGap.value_or(0), !benefitGap);
    s.benefit.touch(now);
}

// An editing key within a second stays in the burst and any other outcome ends it; only a
// non-editing key also breaks the gap chain. The benefit stream lasts through an editing key after
// any positive gap.
void recordOtherKey(State& s, const MonthlyEvent& e, double now) {
    const auto gap = s.measured.gapTo(now);
    if (gap && *gap > 0 && decide(e, gap).shouldRecord) {
        // Corrections cannot exceed what was typed: after three characters, a fourth delete still
        // counts as an event but takes back 0.
        const std::int64_t used = std::min(e.correctionActions, s.measured.characters);
        s.measured.characters -= used;
        s.statistics.typingEvent(0, 1, used, false, *gap);
        s.measured.touch(now);
    } else {
        s.measured.end();
        if (!e.isEditing) {
            s.gapChain.end();
        }
    }
    const auto benefitGap = s.benefit.gapTo(now);
    if (e.isEditing && benefitGap && *benefitGap > 0) {
        const std::int64_t used = std::min(e.correctionActions, s.benefit.characters);
        s.benefit.characters -= used;
        s.statistics.benefitTypingEvent(0, 1, used, *benefitGap, false);
        s.benefit.touch(now);
    } else {
        s.benefit.end();
    }
}

} // namespace

Statistics Statistics::monthly() {
    return Statistics{
        .typingGap = MonthlyStats::recordTypingGap,
        .typingEvent = MonthlyStats::recordTypingActivity,
        .benefitTypingEvent =
            [](std::int64_t characters, std::int64_t events, std::int64_t corrections, double seconds,
               bool untimed) {
                // An untimed event carries 0 seconds as a filler; it is passed on as no duration,
                // not as a zero one.
                MonthlyStats::recordBenefitSample(characters, events, corrections,
                                                  untimed ? std::nullopt : std::optional(seconds));
            },
    };
}

MonthlyEvent classify(std::int64_t keyCode, std::uint64_t flags) {
    const bool command = (flags & commandFlag) != 0;
    if ((flags & (controlFlag | commandFlag | fnFlag)) == 0 && isCharacterKey(keyCode)) {
        return {1, true, 0};
    }
    // Tested whatever the modifiers, so key 51 with Command is still a correction; the layout
    // lookup is left for the other Command keys.
    if (isEditingKey(keyCode)) {
        return {0, true, keyCode == 51 || keyCode == 117 ? 1 : 0};
    }
    if (command) {
        const CommandEdit edit = commandEdit(keyCode, flags);
        return {0, edit.editing, edit.takesBack ? 1 : 0};
    }
    return {};
}

// A gap of exactly 1 s still continues the burst. A character is recorded either way and at worst
// starts a new one; an editing key can only prolong one.
MonthlySessionDecision decide(const MonthlyEvent& event, std::optional<double> gap) {
    if (!gap || *gap <= 0) {
        return {event.characters > 0, false};
    }
    if (event.characters > 0) {
        return {true, *gap <= burstGap};
    }
    const bool continues = *gap <= burstGap && event.isEditing;
    return {continues, continues};
}

void record(std::uint64_t timestamp, std::int64_t keyCode, std::uint64_t flags) {
    State& s = state();
    const double now = hostNow();
    const MonthlyEvent e = classify(keyCode, flags);
    recordDelay(s, now, timestamp);
    recordRhythm(s, now);
    if (e.characters >= 1) {
        recordCharacter(s, e, now);
    } else {
        recordOtherKey(s, e, now);
    }
    // Updated last, since recordRhythm needs the values of the key before.
    s.previousWasSpace = keyCode == spaceKey;
    s.previousKey = now;
    s.hadPreviousKey = true;
    logRhythm();
}

std::optional<double> afterSpacePause() {
    const Series& series = state().afterSpace;
    if (series.size() < afterSpaceMinimum) {
        return std::nullopt;
    }
    return std::clamp(*percentile(series, 0.9), 0.2, 0.8);
}

void logRhythm() {
    State& s = state();
    const double now = hostNow();
    // Reached on every key press, so it leaves before any sorting unless a line is due.
    if (s.characters.size() < rhythmLineMinimum || now - s.lastRhythmLine < rhythmLinePeriod) {
        return;
    }
    s.lastRhythmLine = now;
    Log::write("typing/rhythm: chars " + milliseconds(s.characters, 0.5) + "/" +
               milliseconds(s.characters, 0.9) + " ms (median/90%), after space " +
               milliseconds(s.afterSpace, 0.5) + "/" + milliseconds(s.afterSpace, 0.9) +
               " ms, our per-key delay " + milliseconds(s.delays, 0.5) + "/" + milliseconds(s.delays, 0.99) +
               " ms (" + std::to_string(s.characters.size()) + " chars)");
}

// All three callbacks must be set: they are called unchecked, and an empty std::function throws.
void setStatistics(Statistics statistics) {
    state().statistics = std::move(statistics);
}

} // namespace marlet::TypingStats
