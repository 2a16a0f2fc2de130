/*
 * Plays the person's part in a meeting through the same hotkey toggle for start and stop, running
 * the clock until idle after each so that the result can be read at once.
 */
#include "tests/e2e/desk/MeetingSteps.hpp"

#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "tests/e2e/desk/DialogAnswer.hpp"
#include "tests/support/AdvanceClockUntil.hpp"

namespace marlet::testing {

bool MeetingSteps::record(std::string_view consent, const std::function<void()>& start) {
    // The answer is arranged before the start, since the question comes up while the start is
    // being handled; once the warning has been given, none is arranged.
    if (!MeetingConsent::warned()) {
        answerNextDialogWith(desktop_, clock_, std::string(consent));
    }
    if (start) {
        start();
    } else {
        MeetingHotkey::toggleRecording();
    }
    clock_.runUntilIdle();
    return MeetingCapture::shared().isRecording();
}

void MeetingSteps::pass(double seconds) {
    constexpr double drainPeriod = 0.5;
    advanceClockBy(clock_, seconds, drainPeriod);
}

std::optional<MeetingStore::Folder> MeetingSteps::stop() {
    // Taken before the toggle, which changes whether a meeting is recording.
    const auto session = MeetingCapture::shared().session();
    MeetingHotkey::toggleRecording();
    clock_.runUntilIdle();
    if (!session) {
        return std::nullopt;
    }
    const auto found = meetings();
    // Relies on the finished recording being listed first.
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::vector<MeetingStore::Folder> MeetingSteps::meetings() {
    return MeetingStore::folders(MeetingStore::rootPath());
}

} // namespace marlet::testing
