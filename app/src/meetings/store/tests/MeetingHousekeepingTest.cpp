/*
 * Tests the upkeep of stored meetings: deleting old audio, moving a meeting to the Trash, bringing
 * old loose recordings into folders, and the launch pass that joins the first and the third. A
 * helper builds meetings of a chosen age against the test clock, with channels of an exact size,
 * so freed bytes can be compared as plain numbers. The checks look at the files left on disk, the
 * records and the log lines together. Much of the weight lies on what must not happen: audio stays
 * when its record cannot vouch for a transcript, and a move that fails leaves the source in place.
 * The last test runs outside the app's bundle, where nothing may be touched.
 */
#include "meetings/store/MeetingHousekeeping.hpp"

#include "common/Log.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/OrdinaryFileAccess.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using MeetingStore::Meta;
using ::testing::ElementsAre;
using testing::MeetingStoreTest;

constexpr double secondsPerDay = 86400;

class MeetingHousekeepingTest : public MeetingStoreTest {
protected:
    // A meeting started `age` seconds before the clock's now, with both channels of 1 MB; its record
    // says transcribed when it has a transcript without gaps.
    MeetingStore::Folder meeting(const std::string& name, double age, bool transcript, bool record = true,
                                 bool gaps = false) {
        MeetingStore::Folder folder{root() / name};
        fs::create_directories(folder.url);
        if (record) {
            auto meta = Meta::fresh(clock.now() - age, std::nullopt);
            // With gaps the transcript file exists while the record says not transcribed, so a
            // test can tell whether retention goes by the record or merely by the file.
            meta.transcribed = transcript && !gaps;
            MeetingStore::writeMeta(meta, folder);
        }
        // The 44 bytes left out are the WAV header, so each file is exactly 1048576 bytes and a
        // meeting frees 2097152, logged as 2.0 MB.
        writeAudio(folder.micURL(), 1048576 - 44);
        writeAudio(folder.systemURL(), 1048576 - 44);
        if (transcript) {
            writeFile(folder.transcriptURL(), "# Встреча\n");
            // A file that is neither audio nor transcript, to show that retention leaves it alone.
            writeFile(folder.url / "notes.md", "notes");
        }
        return folder;
    }
};

// The limit is inclusive: audio of exactly 30 days goes, that of 29 stays. An absent key means 30
// days, -1 keeps audio for ever and 0 lets it go at once, but no setting removes audio whose
// record does not say transcribed.
TEST_F(MeetingHousekeepingTest, RetentionRemovesOnlyTheAudioOfOldTranscribedMeetings) {
    struct Case {
        std::string name;
        double age;
        bool transcript;
        std::optional<std::int64_t> setting; // none: the key is absent
        bool removed;
        bool gaps = false;
    } cases[] = {
        {"31 days, default", 31 * secondsPerDay, true, std::nullopt, true},
        {"29 days, default", 29 * secondsPerDay, true, std::nullopt, false},
        {"30 days exactly", 30 * secondsPerDay, true, std::nullopt, true},
        {"kept for ever", 400 * secondsPerDay, true, -1, false},
        {"0 days: at once", 1, true, 0, true},
        {"never transcribed", 400 * secondsPerDay, false, 0, false},
        {"a setting of 7", 8 * secondsPerDay, true, 7, true},
        {"a transcript with gaps", 400 * secondsPerDay, true, 0, false, true},
    };
    for (const auto& c : cases) {
        auto& defaults = platform::Defaults::standard();
        // The settings outlast a case, so one that expects the default has to remove the key the
        // case before it may have set.
        if (c.setting) {
            (void)defaults.set(MeetingStore::audioDaysKey, *c.setting);
        } else {
            (void)defaults.remove(MeetingStore::audioDaysKey);
        }
        auto folder = meeting("m", c.age, c.transcript, true, c.gaps);
        // A limit of 999 days would keep even the oldest case, 400 days, so whatever goes here
        // goes by the stored setting and not by this argument.
        auto freed = MeetingStore::applyRetention(root(), clock.now(), 999, true);
        EXPECT_EQ(freed, c.removed ? 2 * 1048576 : 0) << c.name;
        EXPECT_EQ(fs::exists(folder.micURL()), !c.removed) << c.name;
        EXPECT_EQ(fs::exists(folder.systemURL()), !c.removed) << c.name;
        // The record has to agree with the disk: marked when the audio went, unmarked when it
        // stayed.
        EXPECT_EQ(MeetingStore::readMeta(folder)->audioRemoved, c.removed) << c.name;
        EXPECT_EQ(fs::exists(folder.transcriptURL()), c.transcript) << c.name;
        EXPECT_EQ(fs::exists(folder.url / "notes.md"), c.transcript) << c.name;
        fs::remove_all(folder.url);
    }
    (void)platform::Defaults::standard().set(MeetingStore::audioDaysKey, std::string("30"));
    EXPECT_EQ(MeetingStore::audioRetentionDays(), 30) << "a value that is not an integer";
}

TEST_F(MeetingHousekeepingTest, RetentionLogsEachMeetingItDeletes) {
    auto old = meeting("2026-01-01 10-00", 40 * secondsPerDay, true);
    // The meeting is 40 days old against a limit of 30. The log line below gives that age in whole
    // days and the size of both channels together.
    auto freed = MeetingStore::applyRetention(root(), clock.now(), 30, false);
    EXPECT_EQ(freed, 2 * 1048576);
    EXPECT_THAT(
        logLinesStarting("meeting/cleanup:"),
        ElementsAre(
            "meeting/cleanup: audio «2026-01-01 10-00» deleted by retention (40 days, 2.0 MB freed)"));
}

// Only a record read from meta.json itself says a meeting's audio may go: one that is whole and says
// the meeting was transcribed without gaps. A record that is empty, does not read, is missing or is
// in the middle of its replacement says nothing, and its last good copy decides nothing either: the
// audio may be the only copy of the meeting, however old its folder.
TEST_F(MeetingHousekeepingTest, TheAudioGoesOnlyByARecordReadFromItsFile) {
    (void)platform::Defaults::standard().set(MeetingStore::audioDaysKey, std::int64_t{0});
    // Files written by the test carry the real time. Setting the clock 400 days past it makes the
    // files themselves old, and not only the start in their record, so age by either measure gives
    // no reason to keep the audio.
    clock.setNow(platform::Date{platform::SystemClock().now().sinceReference + 400 * secondsPerDay});
    testing::ForeignWriter writer;
    using Record = std::function<bool(const fs::path& meta)>;
    struct Kind {
        const char* name;
        Record record;
        const char* why; // none: the record is whole
    } kinds[] = {
        {"whole", [](const fs::path&) { return true; }, nullptr},
        {"empty", [&](const fs::path& meta) { return writer.empty(meta); }, "does not read"},
        {"garbage", [&](const fs::path& meta) { return writer.write(meta, "{\"started\": \"2026-01"); },
         "does not read"},
        {"missing", [](const fs::path& meta) { return platform::Files::remove(meta).has_value(); },
         "is missing"},
        {"held open in the middle of its replacement",
         [&](const fs::path& meta) { return writer.hold(meta) && writer.writeHeld("{\"started\": "); },
         "is being written"},
        {"gone before its replacement is renamed in",
         [&](const fs::path& meta) {
             // The whole record still lies beside its place under another name; it must not be
             // used from there.
             return platform::Files::rename(meta, meta.parent_path() / ".meta.json.new").has_value();
         },
         "is missing"},
    };
    for (const auto& kind : kinds) {
        for (bool gaps : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) +
                         (gaps ? ", a transcript with gaps" : ", a whole transcript"));
            auto folder = meeting("2026-01-01 10-00", 400 * secondsPerDay, true, true, gaps);
            ASSERT_TRUE(kind.record(folder.url / "meta.json"));
            // Six kinds of record, each with and without gaps, make twelve runs, and only one of
            // them may lose its audio: the whole record without gaps.
            const bool removed = !kind.why && !gaps;
            // The setting and the argument are both 0 days, so the age limit protects nothing here
            // and only the record can keep the audio.
            EXPECT_EQ(MeetingStore::applyRetention(root(), clock.now(), 0, true), removed ? 2 * 1048576 : 0);
            EXPECT_EQ(fs::exists(folder.micURL()), !removed);
            EXPECT_EQ(fs::exists(folder.systemURL()), !removed);
            // A whole record with gaps keeps its audio too, but it can be read, so no warning is
            // looked for there.
            if (kind.why) {
                // Log lines add up over the runs, so the last one belongs to this run.
                EXPECT_EQ(logLinesStarting("⚠ meeting/cleanup:").back(),
                          "⚠ meeting/cleanup: «2026-01-01 10-00» has no record to go by (meta.json " +
                              std::string(kind.why) + ") - its audio is kept");
            }
            (void)writer.closeHeld();
            // The next run uses the same folder name and must start without these files.
            fs::remove_all(folder.url);
        }
    }
}

// Covers a plain move, a name already taken in the Trash, and a refusal, then compares the log of
// all three at once.
TEST_F(MeetingHousekeepingTest, TrashMovesTheFolderIntoTheHomesTrashAndLogsItsAudio) {
    auto first = meeting("2026-03-05 14-07", 0, true);
    auto result = MeetingStore::trash(first);
    ASSERT_EQ(result.kind, MeetingStore::DeleteResult::Kind::trashed);
    EXPECT_EQ(result.place, home() / ".local/share/Trash/files/2026-03-05 14-07");
    EXPECT_FALSE(fs::exists(first.url));
    EXPECT_TRUE(fs::exists(result.place / "transcript.md"));
    // The desktop Trash layout keeps the folder under files and a note of the same name under
    // info. Its Path is the old place with spaces written as %20. Only the start is compared, as
    // more follows the path.
    EXPECT_THAT(readFile(home() / ".local/share/Trash/info/2026-03-05 14-07.trashinfo"),
                ::testing::StartsWith("[Trash Info]\nPath=" + home().string() +
                                      "/Library/Application%20Support/Marlet/Meetings/2026-03-05%2014-07\n"));

    // The first folder is gone, so its name is free again. Retention takes the audio before this
    // one is trashed, which is why its log line below says 0.0 MB.
    auto again = meeting("2026-03-05 14-07", 40 * secondsPerDay, true);
    MeetingStore::applyRetention(root(), clock.now(), 30, false);
    auto second = MeetingStore::trash(again);
    EXPECT_EQ(second.place, home() / ".local/share/Trash/files/2026-03-05 14-07.2") << "a clash is renamed";

    auto kept = meeting("2026-03-06 10-00", 0, true);
    // A refused move must leave the meeting where it was, audio included, and log a warning in
    // place of the usual line.
    desktop.workspace().setTrashRefusal("the Trash is full");
    EXPECT_EQ(MeetingStore::trash(kept).kind, MeetingStore::DeleteResult::Kind::failed);
    EXPECT_TRUE(fs::exists(kept.micURL()));
    EXPECT_THAT(logLinesStarting("meeting: «"),
                ElementsAre("meeting: «2026-03-05 14-07» moved to Trash (2.0 MB audio)",
                            "meeting: «2026-03-05 14-07» moved to Trash (0.0 MB audio)"));
    EXPECT_THAT(logLinesStarting("⚠ meeting: «"),
                ElementsAre("⚠ meeting: «2026-03-06 10-00» was not deleted (the Trash is full)"));
}

// Old recordings are loose files that share the Unix time of their start in the name. Those with
// one number become one folder, named after that time, with a record made from what the files
// show.
TEST_F(MeetingHousekeepingTest, OldRecordingsMoveIntoAFolderEachWithARecordAndANotice) {
    fs::path legacy = MeetingStore::legacyPath();
    const std::string s = "1772719620";     // 2026-03-05 14:07:00 UTC
    // 30 seconds after the first, so its folder takes " (2)".
    const std::string later = "1772719650"; // the same minute
    // 80380 seconds after the first, or 22:19:40, which makes it 12:26:40 on the next day and the
    // folder "2026-03-06 12-26".
    const std::string lone = "1772800000";
    writeAudio(legacy / ("meeting-" + s + "-mic.wav"), 32000 * 3);
    writeAudio(legacy / ("meeting-" + s + "-system.wav"), 32000);
    writeFile(legacy / ("meeting-" + s + ".md"), "# old\n");
    writeAudio(legacy / ("meeting-" + later + "-mic.wav"), 32000);
    // A plus sign before the digits still reads as a number, so this recording moves as well.
    writeAudio(legacy / ("meeting-+" + lone + "-mic.wav"), 32000 * 2);
    // Each name misses the pattern in one way: no number, another beginning, another extension, an
    // empty number. All four have to stay where they are.
    for (const char* other : {"meeting-abc-mic.wav", "other.wav", "meeting-12-mic.mp3", "meeting--mic.wav"}) {
        writeFile(legacy / other, "x");
    }
    // Counts recordings, not files: five files make three meetings.
    EXPECT_EQ(MeetingStore::moveLegacyRecordings(legacy, root()), 3);

    std::vector<std::string> names;
    for (const auto& folder : MeetingStore::folders(root())) {
        names.push_back(folder.name());
    }
    EXPECT_THAT(names, ElementsAre("2026-03-06 12-26", "2026-03-05 14-07 (2)", "2026-03-05 14-07"));
    MeetingStore::Folder full{root() / "2026-03-05 14-07"};
    EXPECT_EQ(readFile(full.transcriptURL()), "# old\n");
    EXPECT_TRUE(fs::exists(full.systemURL()));
    auto meta = MeetingStore::readMeta(full).value();
    EXPECT_EQ(meta.started, platform::Date::fromUnix(1772719620));
    // The longer channel decides: 96000 / 32000 = 3 s of microphone against 1 s of system audio.
    EXPECT_EQ(meta.seconds, 3);
    // The old .md file makes the meeting transcribed, and a system channel beside the microphone
    // makes it not `micOnly`. The lone recording below has neither and shows the opposite of both.
    EXPECT_TRUE(meta.transcribed);
    EXPECT_FALSE(meta.micOnly);
    auto single = MeetingStore::readMeta(MeetingStore::Folder{root() / "2026-03-06 12-26"}).value();
    EXPECT_FALSE(single.transcribed);
    EXPECT_TRUE(single.micOnly);
    EXPECT_EQ(single.seconds, 2);

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(legacy)) {
        left.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order. Sorted by bytes, the Cyrillic name comes after the
    // Latin ones.
    std::ranges::sort(left);
    EXPECT_THAT(left, ElementsAre("meeting--mic.wav", "meeting-12-mic.mp3", "meeting-abc-mic.wav",
                                  "other.wav", "ГДЕ-ТЕПЕРЬ-ЗАПИСИ.txt"));
    // The notice left in the old folder tells where the recordings went. Its text is compared
    // whole, with the new root in it.
    EXPECT_EQ(readFile(legacy / "ГДЕ-ТЕПЕРЬ-ЗАПИСИ.txt"),
              "Записи встреч переехали 09.08.2026:\n" + root().string() +
                  "\n\nПричина: Logs — каталог расходных файлов, его чистят и ротируют, а записи разговоров "
                  "это данные.\n");
    EXPECT_THAT(logLinesStarting("meeting/move:"),
                ElementsAre("meeting/move: 3 recordings moved, new location " + root().string()));
    // A legacy folder that does not exist is nothing to move and no error.
    EXPECT_EQ(MeetingStore::moveLegacyRecordings(home() / "missing", root()), 0);
}

TEST_F(MeetingHousekeepingTest, AFileThatDoesNotMoveLeavesTheRecordingWithoutARecord) {
    fs::path legacy = MeetingStore::legacyPath();
    writeAudio(legacy / "meeting-1772719620-mic.wav", 32000);
    writeFile(legacy / "meeting-1772719620.md", "# old\n");
    fs::create_directories(root());
    // Moving a file out needs write access to the folder it leaves, so neither the audio nor the
    // text can go, though both can still be read.
    fs::permissions(legacy, fs::perms::owner_read | fs::perms::owner_exec);
    int moved = 0;
    {
        testing::OrdinaryFileAccess ordinary;
        moved = MeetingStore::moveLegacyRecordings(legacy, root());
    }
    fs::permissions(legacy, fs::perms::owner_all);
    // A recording that did not move is not counted, gets no meta.json that would present it as a
    // meeting, and leaves no notice that it went elsewhere.
    EXPECT_EQ(moved, 0);
    EXPECT_TRUE(fs::exists(legacy / "meeting-1772719620-mic.wav"));
    EXPECT_FALSE(fs::exists(root() / "2026-03-05 14-07/meta.json"));
    EXPECT_FALSE(fs::exists(legacy / "ГДЕ-ТЕПЕРЬ-ЗАПИСИ.txt"));
    EXPECT_EQ(logLinesStarting("⚠ meeting/move: ").size(), 2u);
    EXPECT_TRUE(logLinesStarting("meeting/move: ").empty());
}

// One call does it all: the old recording becomes a folder, the audio of 40 days goes, and the log
// names what still lacks a transcript. The trimmed meeting has one, so only the recording just
// moved is listed; the move therefore has to come before the listing.
TEST_F(MeetingHousekeepingTest, LaunchHousekeepingMovesTrimsAndHandsTheUntranscribedToRecovery) {
    writeAudio(MeetingStore::legacyPath() / "meeting-1772719620-mic.wav", 32000);
    auto old = meeting("2026-01-01 10-00", 40 * secondsPerDay, true);
    MeetingStore::housekeep();
    EXPECT_FALSE(fs::exists(old.micURL()));
    EXPECT_TRUE(fs::exists(root() / "2026-03-05 14-07/mic.wav"));
    EXPECT_THAT(logLinesStarting("meeting: 1 recordings"),
                ElementsAre("meeting: 1 recordings without a transcript - 2026-03-05 14-07"));
}

class MeetingPlainRunHousekeepingTest : public testing::AppTest {};

TEST_F(MeetingPlainRunHousekeepingTest, HousekeepingOutsideTheBundleTouchesNothing) {
    fs::path old = MeetingStore::legacyPath() / "meeting-1772719620-mic.wav";
    fs::create_directories(old.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before housekeep runs.
    std::ofstream(old) << "x";
    MeetingStore::housekeep();
    EXPECT_TRUE(fs::exists(old));
    // Not even an empty root may be created.
    EXPECT_FALSE(fs::exists(MeetingStore::rootPath()));
}

} // namespace
} // namespace marlet
