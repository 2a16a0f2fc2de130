#pragma once

#include <cstdint>
#include <optional>

namespace marlet {

// Whether one channel file of a recording still grows. Times are seconds of recording.
struct MeetingCaptureStall {
    static constexpr double threshold = 3.0;

    struct Event {
        enum class Kind { stalled, resumed };
        Kind kind;
        // Stalled: since the file last grew; resumed: how long it did not grow.
        double seconds;
        bool operator==(const Event&) const = default;
    };

    std::int64_t frames = 0;
    double grewAt = 0;
    bool isStalled = false;

    std::optional<Event> observe(std::int64_t frameCount, double now);
};

// When the lost microphone is tried again: a first attempt soon after the loss, then a back-off,
// each attempt that started the engine confirmed by new audio within a window.
struct MeetingCaptureRestart {
    static constexpr double firstAttemptDelay = 0.3;
    static constexpr double firstAttemptLimit = 2.0;
    static constexpr double confirmWindow = 3.0;
    static constexpr int freshEngineFromAttempt = 3;

    struct Phase {
        enum class Kind { waiting, started, idle };
        Kind kind = Kind::idle;
        // waiting: when the attempt is due; started: when new audio must have come.
        double at = 0;
        bool operator==(const Phase&) const = default;
    };

    Phase phase;
    int attempts = 0;
    double since = 0;

    // The wait before the next attempt after `attempts` attempts.
    static double delay(int attempts);

    void inputLost(double now);
    void retry(double now);
    void engineStarted(double now);
    // True when an attempt that started the engine got no audio in time; it waits again.
    bool confirmTimedOut(double now);
    void reset();
    bool isIdle() const { return phase.kind == Phase::Kind::idle; }
    bool isWaiting() const { return phase.kind == Phase::Kind::waiting; }
    bool isStarted() const { return phase.kind == Phase::Kind::started; }
};

} // namespace marlet
