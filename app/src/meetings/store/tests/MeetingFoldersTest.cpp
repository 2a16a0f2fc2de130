/*
 * Tests how meeting folders are named, created, finished, listed and judged short, on real files
 * under a test root. Most tests use the fixture's fixed minute, 14:07 on 5 March 2026, so the
 * expected folder names can be written out. Tables of cases drive the larger tests, and each case
 * clears its folder or uses one of its own so that it cannot disturb the next. The last test
 * stands on a plainer fixture, where the root lies in the temporary folder and has to prove
 * private before a meeting is stored there.
 */
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/OrdinaryFileAccess.hpp"

#include <gmock/gmock.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using testing::MeetingStoreTest;

using MeetingFoldersTest = MeetingStoreTest;

// Each forbidden character becomes one dash, so ten of them give ten dashes. A title that is blank
// once trimmed adds nothing, not even the space after the minute, and a long one is cut at 40
// characters.
TEST_F(MeetingFoldersTest, AFolderNameIsTheMinuteAndTheCleanedTitle) {
    struct Case {
        std::optional<std::string> title;
        std::string name;
    } cases[] = {
        {std::nullopt, "2026-03-05 14-07"},
        {"Zoom", "2026-03-05 14-07 Zoom"},
        {"a/b:c", "2026-03-05 14-07 a-b-c"},
        {"/:\\?%*|\"<>", "2026-03-05 14-07 ----------"},
        {" \n\t ", "2026-03-05 14-07"},
        {"  Zoom\n", "2026-03-05 14-07 Zoom"},
        {std::string(60, 'x'), "2026-03-05 14-07 " + std::string(40, 'x')},
        // characters, not bytes: 60 Cyrillic letters keep 40 letters
        {[] {
             // This letter takes two bytes in UTF-8, so a cut at 40 bytes would leave only 20 of
             // them.
             std::string s;
             for (int i = 0; i < 60; ++i)
                 s += "ж";
             return s;
         }(),
         "2026-03-05 14-07 " +
             [] {
                 std::string s;
                 for (int i = 0; i < 40; ++i)
                     s += "ж";
                 return s;
             }()},
    };
    for (const auto& c : cases) {
        // The 31 seconds past the minute are dropped from the name.
        EXPECT_EQ(MeetingStore::folderName(at(march5At1407 + 31), c.title), c.name)
            << c.title.value_or("<none>");
    }
}

// A clash needs the same minute and the same title. The second start is 20 seconds later, still
// within 14:07, and so takes " (2)".
TEST_F(MeetingFoldersTest, MeetingsOfOneMinuteTakeNumbersThenAUuid) {
    auto first = MeetingStore::create(at(march5At1407), "Zoom");
    auto second = MeetingStore::create(at(march5At1407 + 20), "Zoom");
    EXPECT_EQ(first.url, root() / "2026-03-05 14-07 Zoom");
    EXPECT_EQ(second.url, root() / "2026-03-05 14-07 Zoom (2)");
    // Root and meeting folder are both open to their owner alone.
    EXPECT_EQ(testing::modeOf(root()), 0700u);
    EXPECT_EQ(testing::modeOf(first.url), 0700u);
    // With " (2)" already taken, this uses up the numbers to 99, and the next name has to fall
    // back to eight hex digits. Empty folders do, since only the names count.
    for (int n = 3; n <= 99; ++n) {
        fs::create_directory(root() / ("2026-03-05 14-07 Zoom (" + std::to_string(n) + ")"));
    }
    EXPECT_THAT(MeetingStore::uniqueName("2026-03-05 14-07 Zoom", root()),
                MatchesRegex(R"(2026-03-05 14-07 Zoom \([0-9A-F]{8}\))"));
}

TEST_F(MeetingFoldersTest, CreateWritesTheFirstRecordWithTheAppAsPassed) {
    auto folder = MeetingStore::create(at(march5At1407 + 31), "a/b");
    EXPECT_EQ(folder.url.filename(), "2026-03-05 14-07 a-b");
    auto meta = MeetingStore::readMeta(folder);
    ASSERT_TRUE(meta);
    // The folder name is cleaned, but the record keeps the slash.
    EXPECT_EQ(meta->app, "a/b");
    // The record keeps the 31 seconds that the folder name leaves out.
    EXPECT_EQ(meta->started, at(march5At1407 + 31));
    EXPECT_EQ(meta->version, 1);
    EXPECT_EQ(meta->seconds, 0);
}

// A name heard during the meeting counts only when the folder began without one. It enters the
// record cleaned, unlike a name given to create: " a:b " becomes "a-b" in the folder and the
// record alike.
TEST_F(MeetingFoldersTest, FinishNamesAFolderAfterTheAppHeardOnlyWhenItHasNone) {
    struct Case {
        std::string name;
        std::optional<std::string> appAtStart;
        std::optional<std::string> heard;
        // False deletes meta.json before finish; the folder must then keep its name although
        // "Zoom" was heard.
        bool record;
        std::string folder;
        std::optional<std::string> app;
    } cases[] = {
        {"nothing heard", std::nullopt, std::nullopt, true, "2026-03-05 14-07", std::nullopt},
        {"a blank name", std::nullopt, "  ", true, "2026-03-05 14-07", std::nullopt},
        {"heard", std::nullopt, "Zoom", true, "2026-03-05 14-07 Zoom", "Zoom"},
        {"heard, cleaned", std::nullopt, " a:b ", true, "2026-03-05 14-07 a-b", "a-b"},
        {"named at the start", "Meet", "Zoom", true, "2026-03-05 14-07 Meet", "Meet"},
        {"no record", std::nullopt, "Zoom", false, "2026-03-05 14-07", std::nullopt},
    };
    for (const auto& c : cases) {
        auto folder = MeetingStore::create(at(march5At1407), c.appAtStart);
        if (!c.record) {
            fs::remove(folder.url / "meta.json");
        }
        auto finished = MeetingStore::finish(folder, c.heard);
        EXPECT_EQ(finished.url, root() / c.folder) << c.name;
        EXPECT_TRUE(fs::is_directory(finished.url)) << c.name;
        auto meta = MeetingStore::readMeta(finished);
        // A missing record and a record without an app both compare as none.
        EXPECT_EQ(meta ? meta->app : std::nullopt, c.app) << c.name;
        // All cases start in the same minute, so a folder left behind could push a later one to "
        // (2)".
        fs::remove_all(finished.url);
    }
}

// Renaming a folder needs write access to its parent, while changing meta.json needs it only
// inside the folder. Taking it from the root alone makes the rename fail and still lets the record
// take the app.
TEST_F(MeetingFoldersTest, ARefusedRenameKeepsTheFolderAndRecordsTheApp) {
    auto folder = MeetingStore::create(at(march5At1407), std::nullopt);
    fs::permissions(root(), fs::perms::owner_read | fs::perms::owner_exec);
    MeetingStore::Folder finished;
    {
        testing::OrdinaryFileAccess ordinary;
        finished = MeetingStore::finish(folder, "Zoom");
    }
    // Given back before the checks: a failed ASSERT leaves the test at once, and the root would
    // stay read-only.
    fs::permissions(root(), fs::perms::owner_all);
    EXPECT_EQ(finished, folder);
    EXPECT_EQ(MeetingStore::readMeta(folder)->app, "Zoom");
    auto lines = logLinesStarting("meeting: could not rename the folder (");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("Permission denied"));
}

// The plain file and the link carry proper meeting names and later dates, so they would head the
// list if names alone decided. Within one minute " (2)" counts as the newer.
TEST_F(MeetingFoldersTest, TheListingHoldsOnlyMeetingFoldersNewestFirst) {
    for (const char* name : {"2026-03-05 14-07", "2026-03-05 14-07 (2)", "2026-03-06 09-00", ".hidden"}) {
        fs::create_directories(root() / name);
    }
    writeFile(root() / "2026-03-07 10-00", "a plain file");
    fs::create_directories(home() / "elsewhere");
    fs::create_directory_symlink(home() / "elsewhere", root() / "2026-03-08 10-00");
    std::vector<std::string> names;
    for (const auto& folder : MeetingStore::folders(root())) {
        names.push_back(folder.name());
    }
    EXPECT_THAT(names, ElementsAre("2026-03-06 09-00", "2026-03-05 14-07 (2)", "2026-03-05 14-07"));
    EXPECT_TRUE(MeetingStore::folders(home() / "missing").empty());

    // One folder gets audio alone, one gets audio and a transcript, and the " (2)" folder gets
    // neither, so only the first is waiting. An empty transcript.md is enough to take a meeting
    // off the list.
    writeAudio(root() / "2026-03-05 14-07/mic.wav", 10);
    writeAudio(root() / "2026-03-06 09-00/system.wav", 10);
    writeFile(root() / "2026-03-06 09-00/transcript.md", "");
    std::vector<std::string> waiting;
    for (const auto& folder : MeetingStore::foldersWithoutTranscript(root())) {
        waiting.push_back(folder.name());
    }
    EXPECT_THAT(waiting, ElementsAre("2026-03-05 14-07"));
}

// The length comes from the record, or else from the longer audio channel, and the last stamp of
// the transcript can raise it. Without record and audio it is unknown, and an unknown length is
// not short, even with a stamp at 7 seconds.
TEST_F(MeetingFoldersTest, AMeetingIsShortOnlyWhenItsKnownLengthIsUnderTenSeconds) {
    struct Case {
        std::string name;
        std::optional<double> recorded;                   // none: no record
        // 32000 bytes make one second: 319680 are 9.99 s and short, 320000 are 10 s and no longer
        // short.
        std::optional<std::size_t> micBytes, systemBytes; // PCM bytes after the header
        std::optional<std::string> transcript;
        bool recordingNow;
        bool isShort;
    } cases[] = {
        {"a stamp alone is no length", std::nullopt, {}, {}, "**00:07 Вы:** hi\n", false, false},
        {"5 s of microphone, no record", std::nullopt, 32000 * 5, {}, {}, false, true},
        {"a record of 12 s wins over the files", 12, 32000 * 2, {}, "**00:03 Вы:** a\n", false, false},
        {"recording now", std::nullopt, 32000 * 2, {}, {}, true, false},
        {"the longer channel counts", std::nullopt, 32000 * 2, 32000 * 11, {}, false, false},
        {"the last stamp raises the length",
         3,
         32000 * 2,
         {},
         "**00:02 Вы:** a\n\n**00:12 Собеседник:** b\n",
         false,
         false},
        {"an hour stamp", 3, {}, {}, "**1:00:00 Вы:** a\n", false, false},
        {"a stamp of 10 s alone", std::nullopt, {}, {}, "**00:10 Вы:** a\n", false, false},
        {"nothing at all", std::nullopt, {}, {}, {}, false, false},
        {"a record of 4 s", 4, {}, {}, {}, false, true},
        {"9.99 s of audio", std::nullopt, 319680, {}, {}, false, true},
        {"10 s of audio", std::nullopt, 320000, {}, {}, false, false},
        // a crash leaves an odd last byte: the whole frames still count
        {"a crash's odd byte", std::nullopt, 320001, {}, {}, false, false},
        {"a header without samples", std::nullopt, 0, {}, {}, false, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A path of its own for each case, so that no answer about one meeting's files can serve
        // for another.
        MeetingStore::Folder folder{root() / ("m" + std::to_string(index++))};
        fs::create_directories(folder.url);
        // The record is passed by pointer and not written to the folder; null stands for no
        // record.
        std::optional<MeetingStore::Meta> meta;
        if (c.recorded) {
            meta = MeetingStore::Meta::fresh(at(march5At1407), std::nullopt);
            meta->seconds = *c.recorded;
        }
        // A count of 0 still writes a file. A header without samples is a known length of 0 and so
        // short, while no file at all is no length.
        if (c.micBytes) {
            writeAudio(folder.micURL(), *c.micBytes);
        }
        if (c.systemBytes) {
            writeAudio(folder.systemURL(), *c.systemBytes);
        }
        if (c.transcript) {
            // The line breaks push the stamps 20000 bytes into the file, so the answer holds only
            // if the search reaches the end of a long transcript.
            writeFile(folder.transcriptURL(), std::string(20000, '\n') + *c.transcript);
        }
        EXPECT_EQ(MeetingStore::isShort(folder, meta ? &*meta : nullptr, c.recordingNow), c.isShort)
            << c.name;
    }
}

// The path stays the same while the audio goes from 5 s to 15 s and back, so an answer kept from
// an earlier size would show up in the second or third check.
TEST_F(MeetingFoldersTest, TheShortAnswerFollowsTheFilesSizes) {
    MeetingStore::Folder folder{root() / "m"};
    writeAudio(folder.micURL(), 32000 * 5);
    EXPECT_TRUE(MeetingStore::isShort(folder, nullptr, false));
    writeAudio(folder.micURL(), 32000 * 15);
    EXPECT_FALSE(MeetingStore::isShort(folder, nullptr, false)) << "a grown file is judged again";
    writeAudio(folder.micURL(), 32000 * 5);
    EXPECT_TRUE(MeetingStore::isShort(folder, nullptr, false));
}

// Outside the app's bundle the root is in the temporary folder, which other users may share.
class MeetingSharedRootTest : public testing::AppTest {};

// Accepted is a real folder that belongs to this user and is closed to others, or none yet, which
// is then created. One that stands open is refused, not tightened and used.
TEST_F(MeetingSharedRootTest, TheRootTakesMeetingsOnlyWhenItIsThisUsersPrivateFolder) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> prepare;
        bool accepted;
    } cases[] = {
        {"missing: made private", [](const fs::path&) {}, true},
        {"already private",
         [](const fs::path& root) {
             fs::create_directory(root);
             fs::permissions(root, fs::perms::owner_all);
         },
         true},
        {"open to others",
         [](const fs::path& root) {
             fs::create_directory(root);
             fs::permissions(root, fs::perms::all);
         },
         false},
        {"a link",
         [this](const fs::path& root) {
             // The target is private and this user's own, so only the link itself can be the
             // reason for the refusal.
             fs::create_directory(home() / "theirs");
             fs::permissions(home() / "theirs", fs::perms::owner_all);
             fs::create_directory_symlink(home() / "theirs", root);
         },
         false},
        {"someone else's",
         [](const fs::path& root) {
             fs::create_directory(root);
             fs::permissions(root, fs::perms::owner_all);
             // Giving a folder to another user takes privileges, so this case fails in a run
             // without them. The group of -1 leaves the group as it is.
             ASSERT_EQ(::chown(root.c_str(), ::geteuid() + 1000, static_cast<gid_t>(-1)), 0);
         },
         false},
    };
    fs::path root = MeetingStore::rootPath();
    ASSERT_EQ(root, temporary() / "marlet-meetings");
    for (const auto& c : cases) {
        // remove_all deletes a link and not what it points to, so the target of the link case has
        // to be removed by itself.
        fs::remove_all(root);
        fs::remove_all(home() / "theirs");
        c.prepare(root);
        EXPECT_EQ(MeetingStore::ensureRoot(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(fs::is_directory(
                MeetingStore::create(platform::Date::fromUnix(1772719620), std::nullopt).url))
                << c.name;
        } else {
            // A refused root makes create throw instead of returning a folder, and nothing may be
            // left behind in it.
            EXPECT_THROW(MeetingStore::create(platform::Date::fromUnix(1772719620), std::nullopt),
                         fs::filesystem_error)
                << c.name;
            EXPECT_TRUE(fs::is_empty(root)) << c.name;
        }
    }
    // Three cases are refused, each by ensureRoot and again by create, yet the log may hold one
    // line.
    EXPECT_EQ(logCount("⚠ meeting: " + root.string() +
                       " is not this user's own private folder - no meeting is stored there"),
              1)
        << "one line however often it is refused";
}

} // namespace
} // namespace marlet
