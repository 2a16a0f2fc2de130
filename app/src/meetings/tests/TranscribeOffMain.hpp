#pragma once

#include "meetings/MeetingRecovery.hpp"
#include "meetings/MeetingTranscriber.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace marlet::testing {

// A meeting transcribed off the main thread, as the app runs it, while the main loop runs and the
// clock moves on by `step` until it ends.
inline std::optional<std::filesystem::path>
transcribeOffMain(platform::ManualClock& clock, const MeetingStore::Folder& folder, double step) {
    std::optional<std::filesystem::path> result;
    std::atomic<bool> done = false;
    std::thread thread([&] {
        result = MeetingTranscriber::transcribeSession(MeetingRecovery::session(folder));
        done = true;
    });
    EXPECT_TRUE(runMainUntil([&] {
        clock.advance(step);
        return done.load();
    }));
    thread.join();
    return result;
}

} // namespace marlet::testing
