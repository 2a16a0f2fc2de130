/*
 * Checks that the cleanup run at quit deletes a recording held only a moment ago, while a capture
 * in the same folder stays.
 */
#include "dictation/RecordingHold.hpp"
#include "shell/SharedCleanup.hpp"
#include "tests/support/AppTest.hpp"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;

using HeldRecordingsAtQuitTest = testing::AppTest;

TEST_F(HeldRecordingsAtQuitTest, QuittingRemovesEveryHeldRecordingWhateverItsWindow) {
    const fs::path folder = RecordingHold::recordingFolder();
    std::ofstream(folder / "marlet_hold_1.wav") << "RIFF";
    // The stream above is a temporary, closed at the end of its statement, so no later write can
    // replace the time set here. The test's clock gives that time, which keeps the file's age at
    // one second.
    const auto held = static_cast<time_t>((clock.now() - 1).unix()); // a second ago on the test's clock
    const timespec times[2] = {{held, 0}, {held, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "marlet_hold_1.wav").c_str(), times, 0), 0);
    std::ofstream(folder / "marlet_rec_2.wav") << "RIFF";
    SharedCleanup::live().removeHeldRecordings();
    EXPECT_FALSE(fs::exists(folder / "marlet_hold_1.wav")) << "held a moment ago, with the hour's window";
    EXPECT_TRUE(fs::exists(folder / "marlet_rec_2.wav")) << "a capture is not a held recording";
}

} // namespace
} // namespace marlet
