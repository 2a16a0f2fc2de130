/*
 * Follows a finished recording through `RecordingHold::keep`: it is moved to a private hold name,
 * deleted, or stored among the kept recordings, as the returned `Disposal`, the log and the files
 * show. Held files are later removed by `removeExpired`, called directly or reached through
 * `sweep` and its timer, once their modification time lies too far back. Test files therefore get
 * their times from the test clock, which the saved names follow as well. The last test calls
 * `Recordings::store` on its own.
 */
#include "dictation/RecordingHold.hpp"

#include "dictation/Recordings.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/ReadBack.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Disposal = RecordingHold::Disposal;
using ::testing::ElementsAre;
using ::testing::SizeIs;

class RecordingHoldTest : public testing::AppTest {
protected:
    // The base class is complete before these initialisers run, so `home()` can be used in them.
    // Captures and holds share `folder`, while `saved` is for recordings the person keeps.
    fs::path folder = RecordingHold::recordingFolder();
    fs::path saved = home() / "Library/Logs/Marlet/recordings";
    std::vector<std::string> lines;
    RecordingHold::LogLine log = [this](std::string_view line) { lines.emplace_back(line); };

    platform::Date now() const { return clock.now(); }

    // A file written `age` seconds before the clock's present.
    fs::path write(const fs::path& path, double age = 0, std::string_view contents = "RIFF") const {
        // The temporary stream closes at the end of this statement, before the times are set; a
        // later flush would replace them with the real present.
        std::ofstream(path) << contents;
        const double when = (now() - age).unix();
        const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        return path;
    }
    fs::path capture(std::string_view name = "marlet_rec_1718000000000_3.wav") const {
        return write(folder / name, 5);
    }
    Disposal keep(const fs::path& recording, bool practice, bool keepRecordings, double seconds) {
        return RecordingHold::keep(recording, practice, keepRecordings, folder, saved, log, seconds);
    }
    std::vector<std::string> savedFiles() const {
        std::vector<std::string> names;
        if (fs::exists(saved)) {
            // Directory order is unspecified, so a test that reads a name from here needs to have
            // stored just one file.
            for (const auto& entry : fs::directory_iterator(saved)) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
};

TEST_F(RecordingHoldTest, TheHoldSecondsSettingAndTheHeldName) {
    auto& defaults = platform::Defaults::standard();
    EXPECT_EQ(RecordingHold::holdSeconds(), 3600);
    struct Case {
        platform::Defaults::Value stored;
        double seconds;
    };
    // Negative values are raised to 0 and fractions kept. A value of the wrong type counts as not
    // set: the text "600" is not parsed and `true` is not taken as 1, so both give 3600.
    const Case cases[] = {{0, 0}, {-5, 0}, {90.7, 90.7}, {120, 120}, {"600", 3600}, {true, 3600}};
    for (const auto& c : cases) {
        (void)defaults.set("recordingHoldSeconds", c.stored);
        EXPECT_EQ(RecordingHold::holdSeconds(), c.seconds) << c.seconds;
    }
    EXPECT_EQ(RecordingHold::holdName("/tmp/marlet_rec_1718000000000_3.wav"),
              "marlet_hold_1718000000000_3.wav");
    // A name without the capture prefix keeps its stem and still ends in .wav.
    EXPECT_EQ(RecordingHold::holdName("/tmp/take.caf"), "marlet_hold_take.wav");
}

TEST_F(RecordingHoldTest, ARecordingIsHeldPrivatelyWithItsTimeAndReplacesAnOlderHold) {
    const fs::path old = write(folder / "marlet_hold_1718000000000_3.wav", 100, "old");
    const fs::path recording = capture();
    // Read before the move, since the capture is gone afterwards. The hold has to keep this time
    // because sweeps measure age by it: a capture made 5 s ago becomes a hold already 5 s old.
    const auto modified = fs::last_write_time(recording);
    const fs::path held = folder / "marlet_hold_1718000000000_3.wav";
    EXPECT_EQ(keep(recording, false, false, 3600), Disposal{Disposal::Held{held}});
    EXPECT_FALSE(fs::exists(recording));
    EXPECT_EQ(testing::readBack(held), "RIFF");
    EXPECT_EQ(testing::modeOf(held), 0600u);
    EXPECT_EQ(fs::last_write_time(held), modified);
    EXPECT_THAT(lines, ElementsAre("recording hold: marlet_hold_1718000000000_3.wav for 3600 s"));

    lines.clear();
    keep(capture("marlet_rec_2.wav"), false, false, 90.7);
    EXPECT_THAT(lines, ElementsAre("recording hold: marlet_hold_2.wav for 90 s"));
}

TEST_F(RecordingHoldTest, SkippedRecordingsAreDeletedOrStoredWithTheirReason) {
    struct Case {
        const char* name;
        bool practice, keepRecordings, missing;
        double seconds;
        std::string reason;
        bool stored;
    };
    // -3.5 is cut towards zero and logged as -3. A practice recording is deleted even with
    // `keepRecordings` set, whereas with the hold off that flag moves the file into `saved`, which
    // adds the second log line.
    const Case cases[] = {
        {"hold off", false, false, false, 0, "off: recordingHoldSeconds=0", false},
        {"negative hold", false, false, false, -3.5, "off: recordingHoldSeconds=-3", false},
        {"practice", true, true, false, 3600, "onboarding trial", false},
        {"missing", false, true, true, 3600, "file missing: marlet_rec_1718000000000_3.wav", false},
        {"kept, hold off", false, true, false, 0, "off: recordingHoldSeconds=0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        fs::remove_all(saved);
        const fs::path recording = folder / "marlet_rec_1718000000000_3.wav";
        if (!c.missing) {
            capture();
        }
        EXPECT_EQ(keep(recording, c.practice, c.keepRecordings, c.seconds),
                  Disposal{Disposal::Skipped{c.reason}});
        EXPECT_FALSE(fs::exists(recording));
        EXPECT_TRUE(fs::is_empty(folder)) << "nothing is left in the folder";
        // Asserted, not just expected, because the lines below index into `lines`.
        ASSERT_THAT(lines, SizeIs(c.stored ? 2 : 1));
        EXPECT_EQ(lines[0], "recording hold: skipped (" + c.reason + ")");
        EXPECT_THAT(savedFiles(), SizeIs(c.stored ? 1 : 0));
        if (c.stored) {
            EXPECT_EQ(lines[1], "recording hold: measurement store took " + savedFiles()[0]);
        }
    }
}

TEST_F(RecordingHoldTest, AHeldRecordingIsCopiedWhenThePersonKeepsRecordings) {
    clock.advance(0); // the saved name comes from the clock's present
    const fs::path held = folder / "marlet_hold_1718000000000_3.wav";
    // Here the recording ends up twice: moved to its hold name and copied under a name made from
    // the clock in milliseconds. The modes checked below close the copy and its folder to other
    // users.
    EXPECT_EQ(keep(capture(), false, true, 3600), Disposal{Disposal::Held{held}});
    EXPECT_TRUE(fs::exists(held));
    const std::string name = "rec-" + std::to_string(static_cast<long long>(now().unix() * 1000)) + ".wav";
    EXPECT_THAT(savedFiles(), ElementsAre(name));
    EXPECT_EQ(testing::readBack(saved / name), "RIFF");
    EXPECT_EQ(testing::modeOf(saved / name), 0600u);
    EXPECT_EQ(testing::modeOf(saved), 0700u);
    EXPECT_THAT(lines, ElementsAre("recording hold: marlet_hold_1718000000000_3.wav for 3600 s",
                                   "recording hold: measurement copy " + name));
}

TEST_F(RecordingHoldTest, AFailedStoreKeepsTheCaptureThePersonAskedToKeep) {
    fs::create_directories(saved.parent_path());
    // A plain file at this path keeps the folder from being created. With the hold off the capture
    // would otherwise leave `folder`, but after the failed store it stays, being the one copy of
    // what the person wanted to keep.
    std::ofstream(saved) << "a file where the folder belongs";
    const fs::path recording = capture();
    keep(recording, false, true, 0);
    EXPECT_TRUE(fs::exists(recording));
    EXPECT_THAT(lines,
                ElementsAre("recording hold: skipped (off: recordingHoldSeconds=0)",
                            "recording hold: measurement store failed, kept marlet_rec_1718000000000_3.wav"));
}

TEST_F(RecordingHoldTest, AHoldNameTakenByWhatIsNotOursFailsTheMove) {
    const fs::path elsewhere = write(home() / "precious.wav", 0, "precious");
    // An ordinary older hold is replaced, but a symbolic link at that name stops the move, and
    // neither the link nor its target changes. The capture is deleted all the same, as
    // `keepRecordings` is false here.
    fs::create_symlink(elsewhere, folder / "marlet_hold_1.wav");
    const fs::path recording = capture("marlet_rec_1.wav");
    EXPECT_EQ(keep(recording, false, false, 3600),
              Disposal{Disposal::Skipped{"rename into " + folder.string() + " failed: marlet_rec_1.wav"}});
    EXPECT_TRUE(fs::is_symlink(folder / "marlet_hold_1.wav"));
    EXPECT_EQ(testing::readBack(elsewhere), "precious");
    EXPECT_FALSE(fs::exists(recording));
}

TEST_F(RecordingHoldTest, SweepsRemoveOnlyOurExpiredHeldRecordings) {
    write(folder / "marlet_hold_old.wav", 4000);
    write(folder / "marlet_hold_new.wav", 10);
    // From here on the files are spared for something other than age: a different ending, a
    // different prefix, being a folder, being a link. The .txt and the other prefix are 4000 s
    // old, so age alone would condemn them.
    write(folder / "marlet_hold_old.txt", 4000);
    write(folder / "other_old.wav", 4000);
    fs::create_directory(folder / "marlet_hold_folder.wav");
    fs::create_symlink(write(home() / "target.wav", 4000), folder / "marlet_hold_link.wav");
    // Giving a file to another owner needs root. Without it the file is never created, which is
    // why its existence is compared with `root` below; the count is 1 either way.
    const bool root = ::geteuid() == 0;
    if (root) {
        write(folder / "marlet_hold_foreign.wav", 4000);
        ASSERT_EQ(::lchown((folder / "marlet_hold_foreign.wav").c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(RecordingHold::removeExpired(folder, now(), 3600), 1);
    EXPECT_FALSE(fs::exists(folder / "marlet_hold_old.wav"));
    for (const char* left : {"marlet_hold_new.wav", "marlet_hold_old.txt", "other_old.wav",
                             "marlet_hold_folder.wav", "marlet_hold_link.wav"}) {
        // `symlink_status` looks at the link itself; plain `exists` would follow it and answer for
        // the target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder / left))) << left;
    }
    EXPECT_TRUE(fs::exists(home() / "target.wav"));
    // A limit of 0 expires the new hold at an age of 10 s, while the files spared above for other
    // reasons are spared again.
    EXPECT_EQ(RecordingHold::removeExpired(folder, now(), 0), 1) << "quitting removes every held recording";
    EXPECT_FALSE(fs::exists(folder / "marlet_hold_new.wav"));
    EXPECT_EQ(fs::exists(folder / "marlet_hold_foreign.wav"), root) << "another user's file stays";
    EXPECT_EQ(RecordingHold::removeExpired(home() / "missing", now(), 0), 0);
}

TEST_F(RecordingHoldTest, TheLaunchSweepLogsOnceAndTheTimerSweepsEveryMinute) {
    write(folder / "marlet_hold_a.wav", 4000);
    // 3590 s is inside the window of 3600, so the launch sweep takes one file of two. A minute
    // later this one is 3650 s old and the timer removes it as well.
    write(folder / "marlet_hold_b.wav", 3590);
    RecordingHold::sweep();
    EXPECT_THAT(logLinesStarting("recordings:"),
                ElementsAre("recordings: swept 1 held longer than 3600 s (undo window)"));
    EXPECT_TRUE(fs::exists(folder / "marlet_hold_b.wav"));
    write(folder / "marlet_hold_a.wav", 4000);
    RecordingHold::sweep();
    EXPECT_TRUE(fs::exists(folder / "marlet_hold_a.wav")) << "a second call does nothing";
    clock.advance(59);
    EXPECT_TRUE(fs::exists(folder / "marlet_hold_a.wav"));
    // 59 + 16 = 75 s, which is past the first minute mark.
    clock.advance(16);
    EXPECT_FALSE(fs::exists(folder / "marlet_hold_a.wav"));
    EXPECT_FALSE(fs::exists(folder / "marlet_hold_b.wav")) << "older than the window by then";
    EXPECT_THAT(logLinesStarting("recordings:"), SizeIs(1)) << "the timer logs nothing";
}

TEST_F(RecordingHoldTest, StoresCreateTheFolderAndNeverOverwrite) {
    const fs::path deep = home() / "a/b/recordings";
    EXPECT_FALSE(Recordings::store(home() / "missing.wav", deep, true));
    EXPECT_FALSE(fs::exists(deep)) << "no folder for a missing source";
    const fs::path first = write(home() / "one.wav", 0, "one");
    // `true` copies and leaves the source in place, `false` moves it.
    const auto stored = Recordings::store(first, deep, true);
    ASSERT_TRUE(stored);
    EXPECT_EQ(testing::modeOf(deep), 0700u);
    EXPECT_TRUE(fs::exists(first));
    const fs::path second = write(home() / "two.wav", 0, "two");
    // Saved names have millisecond resolution, so with the clock standing still the second store
    // meets a taken name. It fails and leaves both files as they were; 0.001 s later a new name is
    // free.
    EXPECT_FALSE(Recordings::store(second, deep, false)) << "the same millisecond";
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(testing::readBack(*stored), "one");
    clock.advance(0.001);
    const auto moved = Recordings::store(second, deep, false);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(testing::readBack(*moved), "two");
    EXPECT_EQ(Recordings::folderPath(), fs::path(Log::runtimeFilesDirectory()) / "recordings");
}

} // namespace
} // namespace marlet
