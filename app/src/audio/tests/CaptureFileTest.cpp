/*
 * Checks the life of a recording's file: its creation under a fresh private name, the test for
 * whether it was finished, and the sweep that deletes old recordings and locks the others. It also
 * covers the switch that makes the microphone count as not granted. Files are made in the
 * fixture's temporary folder, and both their names and their ages are worked out from the
 * platform's clock, not the system's. WAV bytes are put together from chunks whose declared size
 * is free to differ from the payload.
 */
#include "audio/MicrophoneGrantInjection.hpp"
#include "audio/Recorder.hpp"
#include "audio/tests/CaptureTest.hpp"
#include "platform/runtime/Clock.hpp"
#include "tests/support/LittleEndianBytes.hpp"

#include <gtest/gtest.h>
#include <sys/time.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;

using testing::le32;

// Takes the size apart from the payload and adds no pad byte, so that a case can declare a wrong
// size or leave the padding out.
std::string chunk(const std::string& id, std::uint32_t size, const std::string& payload) {
    return id + le32(size) + payload;
}

// The length 16 is given because the bytes contain zeros: without it the string would end at the
// first one, after a single byte.
const std::string pcmFormat =
    chunk("fmt ", 16, std::string("\x01\x00\x01\x00\x80\x3e\x00\x00\x00\x7d\x00\x00\x02\x00\x10\x00", 16));

// RIFF, its size, WAVE and the chunks.
std::string wave(const std::string& chunks) {
    // The RIFF size counts what follows it: the 4 bytes of WAVE and the chunks.
    return "RIFF" + le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

class CaptureFileTest : public testing::CaptureTest {
protected:
    fs::path write(const std::string& name, const std::string& bytes) {
        auto path = temporary() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Sets the file's modification time to `age` seconds before the platform's now.
    void age(const fs::path& path, double seconds) {
        const double at = platform::Clock::active().now().unix() - seconds;
        timeval times[2];
        // The array holds the access time and the modification time, and both are set. Dropping
        // the fraction makes a file up to a second older, so an age of 86399 still stays below
        // 86400.
        for (auto& time : times) {
            time.tv_sec = static_cast<time_t>(at);
            time.tv_usec = 0;
        }
        ::lutimes(path.c_str(), times);
    }
};

TEST_F(CaptureFileTest, NamesCountFromOneAndAreMadePrivateFromTheStart) {
    // With no mask to take bits away, mode 0600 has to come from the call that creates the file.
    // The old mask is put back before any check can end the test.
    const mode_t previous = ::umask(0);
    auto first = Recorder::makeCaptureURL();
    ::umask(previous);
    ASSERT_TRUE(first) << first.error().description();
    // Read after the file was made, so the names match because the clock stands still. For the
    // same reason the second name differs in its number alone.
    const auto milliseconds =
        std::to_string(static_cast<long long>(platform::Clock::active().now().unix() * 1000));
    EXPECT_EQ(*first, temporary() / ("marlet_rec_" + milliseconds + "_1.wav"));
    EXPECT_EQ(modeOf(*first), 0600u);
    EXPECT_EQ(bytesOf(*first), "");
    EXPECT_EQ(Recorder::makeCaptureURL()->filename(), "marlet_rec_" + milliseconds + "_2.wav");
}

TEST_F(CaptureFileTest, ATakenNameOrAPlantedLinkPassesToTheNextNumberAndEnoughOfThemFail) {
    const std::string stem =
        "marlet_rec_" +
        std::to_string(static_cast<long long>(platform::Clock::active().now().unix() * 1000)) + "_";
    // Opening the first name through the link would reach this file, so its content shows whether
    // the link was followed.
    const auto target = write("target", "victim");
    fs::create_symlink(target, temporary() / (stem + "1.wav"));
    write(stem + "2.wav", "someone else's");
    auto made = Recorder::makeCaptureURL();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->filename(), stem + "3.wav");
    EXPECT_EQ(bytesOf(target), "victim");

    // Takes as many names in a row as there are tries, beginning at 100, so that every try fails.
    // The counter then shows how many numbers were drawn.
    std::uint64_t number = 100;
    for (int taken = 0; taken < Recorder::captureNameTries; ++taken) {
        write(stem + std::to_string(100 + taken) + ".wav", "");
    }
    auto refused = Recorder::makeCaptureFile([&number] { return number++; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EEXIST);
    EXPECT_EQ(number, 100u + Recorder::captureNameTries) << "bounded";

    // ENOENT, unlike EEXIST, cannot be cured by another number, so it must come back as it is.
    fs::remove_all(temporary());
    auto gone = Recorder::makeCaptureURL();
    ASSERT_FALSE(gone) << "a folder that is gone fails at once, with its reason";
    EXPECT_EQ(gone.error().code, ENOENT);
}

TEST_F(CaptureFileTest, CompleteOnlyWhenTheDataSizeCountsTheBytesAfterIt) {
    const std::string samples(64, '\x01');
    struct Case {
        const char* name;
        std::string bytes;
        bool complete;
    };
    // Puts the data header at 12 + 24 + 8 + 16384 = 16428, past the limit its case names, although
    // the file is otherwise well formed.
    const std::string padding(16384, '\0');
    // "finished" has its data header at 36 and 64 bytes after 44, as declared; 62 would leave two
    // uncounted. Without its pad byte, the LIST chunk of 3 is still stepped over as 8 + 3 + 1 = 12
    // bytes, one byte into the data header. For the largest size, 8 + 0xFFFFFFFF + 1 wraps to 8 in
    // 32 bits, which would land exactly on the data header and make the file look complete.
    const Case cases[] = {
        {"finished", wave(pcmFormat + chunk("data", 64, samples)), true},
        {"the header alone, 44 bytes", wave(pcmFormat + chunk("data", 0, "")), false},
        {"data size 0 while it grows", wave(pcmFormat + chunk("data", 0, samples)), false},
        {"data size short of the file", wave(pcmFormat + chunk("data", 62, samples)), false},
        {"an odd LIST chunk with its pad byte",
         wave(pcmFormat + chunk("LIST", 3, "abc" + std::string(1, '\0')) + chunk("data", 64, samples)), true},
        {"an odd LIST chunk without its pad byte",
         wave(pcmFormat + chunk("LIST", 3, "abc") + chunk("data", 64, samples)), false},
        {"the data header past 16384 bytes",
         wave(pcmFormat + chunk("junk", 16384, padding) + chunk("data", 64, samples)), false},
        {"a chunk of size 0", wave(chunk("fmt ", 0, "") + chunk("data", 64, samples)), false},
        {"a chunk size beyond the file",
         wave(pcmFormat + chunk("LIST", 0xFFFFFFF0u, "") + chunk("data", 64, samples)), false},
        {"the largest chunk size",
         wave(pcmFormat + chunk("LIST", 0xFFFFFFFFu, "") + chunk("data", 64, samples)), false},
        {"not a WAVE file", "RIFX" + wave(pcmFormat + chunk("data", 64, samples)).substr(4), false},
    };
    for (const auto& c : cases) {
        // The same file is used for each case; opening it for writing empties it first.
        EXPECT_EQ(Recorder::isCaptureFileComplete(write("case.wav", c.bytes)), c.complete) << c.name;
    }
    EXPECT_FALSE(Recorder::isCaptureFileComplete(temporary() / "missing.wav"));
}

TEST_F(CaptureFileTest, TheSweepDeletesDayOldRecordingsAndLocksTheRestWithoutFollowingLinks) {
    // One second over a day, while `recent` below is one second under: the two enclose the limit.
    const auto old = write("marlet_rec_1_1.wav", "old");
    age(old, 86401);
    const auto open = write("marlet_rec_2_1.wav", "open");
    fs::permissions(open, fs::perms(0644));
    const auto locked = write("marlet_rec_3_1.wav", "locked");
    // Already private, so the sweep has nothing to change here and must not count it.
    fs::permissions(locked, fs::perms(0600));
    const auto recent = write("marlet_rec_4_1.wav", "a day, not more");
    fs::permissions(recent, fs::perms(0640));
    age(recent, 86399);
    // Has the folder and the ending of a recording but not the start of its name, so it must keep
    // its mode.
    const auto other = write("marlet_hold_1.wav", "not a recording");
    fs::permissions(other, fs::perms(0644));
    const auto target = write("elsewhere", "someone's");
    fs::permissions(target, fs::perms(0644));
    // The link and the folder below bear names that match a recording. Changing the mode through
    // the link would show on `target`.
    fs::create_symlink(target, temporary() / "marlet_rec_5_1.wav");
    fs::create_directory(temporary() / "marlet_rec_6_1.wav");
    fs::permissions(temporary() / "marlet_rec_6_1.wav", fs::perms(0755));

    Recorder::lockOldRecordings();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(modeOf(open), 0600u);
    EXPECT_EQ(modeOf(recent), 0600u);
    EXPECT_EQ(modeOf(other), 0644u);
    EXPECT_EQ(modeOf(target), 0644u) << "a link is not followed";
    EXPECT_EQ(modeOf(temporary() / "marlet_rec_6_1.wav"), 0755u);
    // The two are `open` and `recent`; the deleted file and the one already locked are not in the
    // count.
    EXPECT_EQ(logLinesStarting("recordings:"),
              std::vector<std::string>{"recordings: 2 old files locked to mode 0600"});
    Recorder::lockOldRecordings();
    EXPECT_EQ(logLinesStarting("recordings:").size(), 1u) << "nothing left to lock, nothing logged";
}

TEST_F(CaptureFileTest, TheGrantTestNeedsBothItsArgumentAndItsVariable) {
    using Environment = std::map<std::string, std::string, std::less<>>;
    // The argument and the variable must both be present, and the variable must be exactly 1:
    // "true" does not count.
    const std::vector<std::string> argument{"Marlet", "--microphone-grant-test"};
    const Environment forced{{"MARLET_MICROPHONE_TEST_FORCE_NOT_GRANTED", "1"}};
    EXPECT_TRUE(MicrophoneGrantInjection::forcesNotGranted(argument, forced));
    EXPECT_FALSE(MicrophoneGrantInjection::forcesNotGranted({"Marlet"}, forced));
    EXPECT_FALSE(MicrophoneGrantInjection::forcesNotGranted(argument, {}));
    EXPECT_FALSE(MicrophoneGrantInjection::forcesNotGranted(
        argument, Environment{{"MARLET_MICROPHONE_TEST_FORCE_NOT_GRANTED", "true"}}));

    EXPECT_TRUE(Recorder::microphoneGranted());
    platform::Environment::current().set("MARLET_MICROPHONE_TEST_FORCE_NOT_GRANTED", "1");
    EXPECT_TRUE(Recorder::microphoneGranted()) << "the variable alone";
    // From here on the process counts as started with the argument, and with the variable still
    // set both conditions are met.
    MicrophoneGrantInjection::noteProcessArguments(argument);
    EXPECT_FALSE(Recorder::microphoneGranted());
    // Turns the injection off again, so that the refusal below comes from the system's own status.
    platform::Environment::current().set("MARLET_MICROPHONE_TEST_FORCE_NOT_GRANTED", "0");
    desktop.permissions().setMicrophoneStatus(platform::Permissions::MicrophoneStatus::denied);
    EXPECT_FALSE(Recorder::microphoneGranted());
}

} // namespace
} // namespace marlet
