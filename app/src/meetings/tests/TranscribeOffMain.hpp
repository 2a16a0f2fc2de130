#pragma once

#include "meetings/MeetingRecovery.hpp"
#include "meetings/MeetingTranscriber.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AdvanceClockUntil.hpp"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace marlet::testing {

// A meeting transcribed off the main thread, as the app runs it, on a thread of the runtime while
// the clock moves on by `step` (`advanceClockUntil`) until it ends.
inline std::optional<std::filesystem::path>
transcribeOffMain(platform::ManualClock& clock, const MeetingStore::Folder& folder, double step) {
    std::optional<std::filesystem::path> result;
    std::atomic<bool> done = false;
    platform::Thread thread("transcription", [&] {
        result = MeetingTranscriber::transcribeSession(MeetingRecovery::session(folder));
        done = true;
    });
    EXPECT_TRUE(advanceClockUntil(clock, [&] { return done.load(); }, {step, 3600}));
    thread.join();
    return result;
}

} // namespace marlet::testing
