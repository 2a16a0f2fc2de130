/*
 * Two clockless state machines driven by the times passed in: one reports when a frame count stops
 * or resumes growing, the other schedules attempts to restart a lost input.
 */
#include "meetings/capture/MeetingCaptureRestart.hpp"

#include <algorithm>
#include <array>

namespace marlet {

std::optional<MeetingCaptureStall::Event> MeetingCaptureStall::observe(std::int64_t frameCount, double now) {
    if (frameCount > frames) {
        const double lastGrowth = grewAt;
        frames = frameCount;
        grewAt = now;
        if (isStalled) {
            isStalled = false;
            return Event{Event::Kind::resumed, now - lastGrowth};
        }
        return std::nullopt;
    }
    // Reported once per stall; isStalled stays set until the count grows again.
    if (!isStalled && now - grewAt >= threshold) {
        isStalled = true;
        return Event{Event::Kind::stalled, now - grewAt};
    }
    return std::nullopt;
}

double MeetingCaptureRestart::delay(int attempts) {
    static constexpr std::array<double, 5> backOff = {0.5, 1, 2, 4, 8};
    if (attempts <= 0) {
        return firstAttemptDelay;
    }
    // One attempt made gives 0.5 s, three give 2 s, and five or more stay at 8 s.
    return backOff[static_cast<std::size_t>(std::min(attempts, 5) - 1)];
}

void MeetingCaptureRestart::inputLost(double now) {
    switch (phase.kind) {
    case Phase::Kind::idle:
        since = now;
        attempts = 0;
        phase = {Phase::Kind::waiting, now + firstAttemptDelay};
        break;
    case Phase::Kind::waiting:
        if (attempts == 0) {
            // Repeated losses postpone the first attempt, but not past 2 s from the first loss:
            // lost at 10 s and again at 11.9 s, it is due at min(12.2, 12.0) = 12.0.
            phase.at = std::min(now + firstAttemptDelay, since + firstAttemptLimit);
        }
        break;
    case Phase::Kind::started:
        retry(now);
        break;
    }
}

void MeetingCaptureRestart::retry(double now) {
    phase = {Phase::Kind::waiting, now + delay(attempts)};
}

void MeetingCaptureRestart::engineStarted(double now) {
    phase = {Phase::Kind::started, now + confirmWindow};
}

bool MeetingCaptureRestart::confirmTimedOut(double now) {
    if (!isStarted() || now < phase.at) {
        return false;
    }
    retry(now);
    return true;
}

void MeetingCaptureRestart::reset() {
    phase = {};
    attempts = 0;
}

} // namespace marlet
