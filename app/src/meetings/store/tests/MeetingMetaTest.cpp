#include "meetings/store/MeetingMeta.hpp"

#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppLog.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/OffTheMainThread.hpp"
#include "tests/support/WriterTable.hpp"

#include <gmock/gmock.h>
#include <thread>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using MeetingStore::Meta;
using testing::MeetingStoreTest;

class MeetingMetaTest : public MeetingStoreTest {
protected:
    MeetingStore::Folder folder{root() / "2026-03-05 14-07"};
    MeetingMetaTest() { fs::create_directories(folder.url); }
    void store(const std::string& json) { writeFile(folder.url / "meta.json", json); }
    std::string stored() const { return readFile(folder.url / "meta.json"); }
    // A fresh record written, then opened emptied by another program, as in the middle of its write:
    // the record as it was.
    std::string writtenThenEmptiedBy(testing::ForeignWriter& writer) {
        MeetingStore::writeMeta(Meta::fresh(clock.now(), std::nullopt), folder);
        std::string before = stored();
        EXPECT_TRUE(writer.empty(folder.url / "meta.json"));
        return before;
    }

    const fs::path held = platform::SettledRead::heldChangesOf(folder.url / "meta.json");
};

TEST_F(MeetingMetaTest, EachKeyReadsOnItsOwn) {
    struct Case {
        std::string json;
        bool record;
        std::int64_t version = 1;
        bool startedIsNow = true;
        double seconds = 0;
        double echoShare = 0;
        std::optional<std::string> app = std::nullopt;
    } cases[] = {
        {"{}", true},
        {"[]", false},
        {"not json", false},
        {"", false},
        {R"({"seconds": "12", "app": "Zoom", "version": 3})", true, 3, true, 0, 0, "Zoom"},
        {R"({"started": "2026-03-05T11:07:31.250Z", "seconds": 61.5})", true, 1, true, 61.5},
        {R"({"started": "2026-03-05T11:07:31Z", "echoShare": 1})", true, 1, false, 0, 1},
        {R"({"version": 2.5, "app": null, "echoShare": 0.25})", true, 1, true, 0, 0.25},
    };
    for (const auto& c : cases) {
        // Each a record of its own, with no last good copy of the one before.
        std::filesystem::remove(folder.url / "meta.last-good.json");
        store(c.json);
        auto meta = MeetingStore::readMeta(folder);
        ASSERT_EQ(meta.has_value(), c.record) << c.json;
        if (!meta) {
            continue;
        }
        EXPECT_EQ(meta->version, c.version) << c.json;
        EXPECT_EQ(meta->started, c.startedIsNow ? clock.now() : platform::Date::fromUnix(1772708851))
            << c.json;
        EXPECT_EQ(meta->seconds, c.seconds) << c.json;
        EXPECT_EQ(meta->echoShare, c.echoShare) << c.json;
        EXPECT_EQ(meta->app, c.app) << c.json;
    }
    EXPECT_FALSE(MeetingStore::readMeta(MeetingStore::Folder{root() / "none"}));
}

TEST_F(MeetingMetaTest, AFullRecordIsWrittenPrettyWithSortedKeysAndAWholeSecondUtcDate) {
    Meta meta = Meta::fresh(platform::Date::fromUnix(1772708851.75), "Zoom");
    meta.seconds = 61.5;
    meta.micOnly = true;
    meta.transcribed = true;
    meta.echoShare = 0.25;
    meta.otherName = "Anna";
    meta.voices = {{"voice 2", 12.5}, {"voice 1", 30}};
    meta.voiceNames = {{"voice 1", "Boris"}};
    meta.recognisedVoices = {{"voice 2", "Clara"}};
    meta.voicesSplitRan = true;
    meta.engine = "whisper";
    meta.language = "ru";
    meta.announced = true;
    meta.nameCandidates = {"Zed", "Anna"};
    meta.title = "Plan";
    meta.ownerTitle = "";
    MeetingStore::writeMeta(meta, folder);
    EXPECT_EQ(stored(), R"({
  "announced": true,
  "app": "Zoom",
  "audioRemoved": false,
  "echoShare": 0.25,
  "engine": "whisper",
  "language": "ru",
  "micOnly": true,
  "nameCandidates": [
    "Zed",
    "Anna"
  ],
  "notesCreated": false,
  "notesOffered": false,
  "otherName": "Anna",
  "ownerTitle": "",
  "recognisedVoices": {
    "voice 2": "Clara"
  },
  "seconds": 61.5,
  "started": "2026-03-05T11:07:31Z",
  "summaryCreated": false,
  "title": "Plan",
  "transcribed": true,
  "version": 1,
  "voiceNames": {
    "voice 1": "Boris"
  },
  "voices": {
    "voice 1": 30.0,
    "voice 2": 12.5
  },
  "voicesNotSplit": false,
  "voicesSplitRan": true
}
)");
    EXPECT_EQ(MeetingStore::readMeta(folder)->shownTitle(), "") << "the owner's title wins, even empty";

    MeetingStore::writeMeta(Meta::fresh(platform::Date::fromUnix(1772708851), std::nullopt), folder);
    EXPECT_THAT(stored(), ::testing::Not(::testing::HasSubstr("\"app\"")));
    EXPECT_THAT(stored(), ::testing::Not(::testing::HasSubstr("\"title\"")));
    EXPECT_EQ(MeetingStore::readMeta(folder)->shownTitle(), std::nullopt);
}

TEST_F(MeetingMetaTest, TheRecordIsPrivateAndAnUnwritableNumberLeavesTheOldFile) {
    store("{}");
    fs::permissions(folder.url / "meta.json", fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
    MeetingStore::updateMeta(folder, [](Meta& meta) { meta.seconds = 5; });
    EXPECT_EQ(testing::modeOf(folder.url / "meta.json"), 0600u);
    EXPECT_EQ(MeetingStore::readMeta(folder)->seconds, 5);
    MeetingStore::updateMeta(folder, [](Meta& meta) { meta.seconds = INFINITY; });
    EXPECT_EQ(MeetingStore::readMeta(folder)->seconds, 5);
    MeetingStore::updateMeta(folder, [](Meta& meta) { meta.voices["voice 1"] = NAN; });
    EXPECT_TRUE(MeetingStore::readMeta(folder)->voices.empty());
}

TEST_F(MeetingMetaTest, AnUpdateLeavesAFolderWithoutARecordAlone) {
    for (const char* json : {"[1, 2]", "not json"}) {
        store(json);
        MeetingStore::updateMeta(folder, [](Meta& meta) { meta.transcribed = true; });
        EXPECT_EQ(stored(), json);
    }
    MeetingStore::Folder bare{root() / "bare"};
    fs::create_directories(bare.url);
    EXPECT_FALSE(MeetingStore::updateMeta(bare, [](Meta& meta) { meta.transcribed = true; }));
    bool updated = true;
    ASSERT_TRUE(testing::runOffTheMainThread(clock, [&] {
        updated = MeetingStore::updateMeta(bare, [](Meta& meta) { meta.transcribed = true; });
    })) << "off the main thread, a record that is missing is not waited for";
    EXPECT_FALSE(updated);
    EXPECT_FALSE(fs::exists(bare.url / "meta.json"));
}

// Work begun under the folder's first name (a snapshot of the call window) lands after the stop
// named the folder after the call's app.
TEST_F(MeetingMetaTest, AnUpdateFollowsTheFolderTheStopMoved) {
    const auto started = MeetingStore::create(at(march5At1407), std::nullopt);
    const auto moved = MeetingStore::finish(started, "Zoom");
    ASSERT_NE(moved, started);
    EXPECT_TRUE(MeetingStore::updateMeta(started, [](Meta& meta) { meta.nameCandidates = {"Anna"}; }));
    EXPECT_EQ(MeetingStore::readMeta(moved)->nameCandidates, std::vector<std::string>{"Anna"});
    EXPECT_FALSE(fs::exists(started.url));
    bool updated = false;
    ASSERT_TRUE(testing::runOffTheMainThread(clock, [&] {
        updated = MeetingStore::updateMeta(started, [](Meta& meta) { meta.transcribed = true; });
    }));
    EXPECT_TRUE(updated) << "off the main thread too";
    EXPECT_TRUE(MeetingStore::readMeta(moved)->transcribed);
}

// What this build cannot read is another writer's: an update must not replace it with a default.
TEST_F(MeetingMetaTest, AnUpdateKeepsWhatDidNotDecodeAndWhatItDoesNotKnow) {
    store(R"({"started": "2026-03-05T11:07:31.250Z", "otherName": ["Anna", "Boris"],
              "seconds": "long", "future": {"x": 1}, "app": "Zoom"})");
    MeetingStore::updateMeta(folder, [](Meta& meta) { meta.transcribed = true; });
    auto json = platform::parseJson(stored()).value();
    EXPECT_EQ(json["started"], "2026-03-05T11:07:31.250Z");
    EXPECT_EQ(json["otherName"], platform::Json::array({"Anna", "Boris"}));
    EXPECT_EQ(json["seconds"], "long");
    EXPECT_EQ(json["future"], platform::Json::parse(R"({"x": 1})"));
    EXPECT_EQ(json["transcribed"], true);
    EXPECT_EQ(json["app"], "Zoom");

    MeetingStore::updateMeta(folder, [](Meta& meta) {
        meta.started = platform::Date::fromUnix(1772708851);
        meta.seconds = 42;
        meta.otherName = "Clara";
    });
    json = platform::parseJson(stored()).value();
    EXPECT_EQ(json["started"], "2026-03-05T11:07:31Z") << "a value the change set is written";
    EXPECT_EQ(json["seconds"], 42);
    EXPECT_EQ(json["otherName"], "Clara");
    EXPECT_EQ(json["future"], platform::Json::parse(R"({"x": 1})"));
}

// While another program writes the record, the window's change on the main thread waits for it
// without the main thread, is read back at once, and a later change off the main thread
// (transcription's) comes after it: both are in the record once it settled.
TEST_F(MeetingMetaTest, ChangesOnAndOffTheMainThreadKeepTheirOrderWhileTheRecordIsWritten) {
    testing::ForeignWriter writer;
    const std::string before = writtenThenEmptiedBy(writer);
    EXPECT_TRUE(MeetingStore::updateMeta(folder, [](Meta& meta) { meta.ownerTitle = "Планёрка"; }));
    EXPECT_EQ(MeetingStore::readMeta(folder)->ownerTitle, "Планёрка") << "the main thread reads its change";
    bool transcribed = false;
    platform::Thread transcription("transcription", [&] {
        transcribed = MeetingStore::updateMeta(folder, [](Meta& meta) {
            EXPECT_EQ(meta.ownerTitle, "Планёрка") << "the window's change came first";
            meta.transcribed = true;
        });
    });
    clock.runUntilIdle();
    ASSERT_TRUE(writer.write(folder.url / "meta.json", before));
    clock.advance(platform::SettledRead::quiet);
    transcription.join();
    EXPECT_TRUE(transcribed);
    auto meta = MeetingStore::readStoredMeta(folder);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->ownerTitle, "Планёрка");
    EXPECT_TRUE(meta->transcribed);
}

// A change the main thread hands on while meta.json is being written is held beside it until it is
// in, then taken away. Should the app quit before that (what it held left beside the record, and
// another program's version written meanwhile), the next run's reads lay it over the record and the
// next update writes it in, as the main thread's and off it.
TEST_F(MeetingMetaTest, AChangeHandedOnIsHeldBesideTheRecordOverAQuit) {
    testing::ForeignWriter writer;
    const std::string before = writtenThenEmptiedBy(writer);
    EXPECT_TRUE(MeetingStore::updateMeta(folder, [](Meta& meta) { meta.ownerTitle = "Планёрка"; }));
    clock.runUntilIdle();
    ASSERT_TRUE(fs::exists(held)) << "held beside the record while it is being written";
    // A later change, while the first still waits for the record, is held beside it as soon.
    EXPECT_TRUE(MeetingStore::updateMeta(folder, [](Meta& meta) { meta.otherName = "Anna"; }));
    clock.runUntilIdle();
    EXPECT_THAT(readFile(held), ::testing::HasSubstr("Anna")) << "the later change held too";
    const std::string heldText = readFile(held);
    ASSERT_TRUE(writer.write(folder.url / "meta.json", before));
    clock.advance(2 * platform::SettledRead::quiet);
    EXPECT_EQ(MeetingStore::readStoredMeta(folder)->ownerTitle, "Планёрка");
    EXPECT_FALSE(fs::exists(held)) << "taken away once written in";

    for (const bool onMain : {true, false}) {
        SCOPED_TRACE(onMain ? "updated on the main thread" : "updated off it");
        writeFile(held, heldText); // a run that quit before the record settled
        ASSERT_TRUE(writer.write(folder.url / "meta.json", before));
        EXPECT_EQ(MeetingStore::readMeta(folder)->ownerTitle, "Планёрка") << "read as the person left it";
        EXPECT_EQ(MeetingStore::readMeta(folder)->otherName, "Anna");
        EXPECT_FALSE(MeetingStore::readStoredMeta(folder)->ownerTitle) << "not in meta.json yet";
        const auto mark = [](Meta& meta) { meta.transcribed = true; };
        // The other program's version holds fewer members than the last good copy: it is the record
        // once it stayed so.
        if (onMain) {
            EXPECT_TRUE(MeetingStore::updateMeta(folder, mark));
            clock.advance(2 * platform::SettledRead::quiet);
        } else {
            EXPECT_TRUE(testing::runOffTheMainThread(
                clock, [&] { EXPECT_TRUE(MeetingStore::updateMeta(folder, mark)); }));
        }
        auto meta = MeetingStore::readStoredMeta(folder);
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta->ownerTitle, "Планёрка");
        EXPECT_TRUE(meta->transcribed);
        EXPECT_FALSE(fs::exists(held));
    }
}

// The list held beside the record, written over with what is no list (another program's, or a write
// cut off) while changes wait: they are held there again, and written in once the record settles.
TEST_F(MeetingMetaTest, ChangesWhoseHeldListWasWrittenOverAreHeldAgainAndWrittenIn) {
    testing::ForeignWriter writer;
    const std::string before = writtenThenEmptiedBy(writer);
    EXPECT_TRUE(MeetingStore::updateMeta(folder, [](Meta& meta) { meta.ownerTitle = "Planning"; }));
    clock.runUntilIdle();
    ASSERT_TRUE(fs::exists(held));
    writeFile(held, R"({"half": )");
    EXPECT_TRUE(MeetingStore::updateMeta(folder, [](Meta& meta) { meta.otherName = "Anna"; }));
    clock.runUntilIdle();
    EXPECT_THAT(readFile(held), ::testing::HasSubstr("Planning")) << "held again over what is no list";
    EXPECT_THAT(readFile(held), ::testing::HasSubstr("Anna"));
    ASSERT_TRUE(writer.write(folder.url / "meta.json", before));
    clock.advance(2 * platform::SettledRead::quiet);
    auto meta = MeetingStore::readStoredMeta(folder);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->ownerTitle, "Planning");
    EXPECT_EQ(meta->otherName, "Anna");
    EXPECT_FALSE(fs::exists(held)) << "taken away once written in";
}

// A record that settles as garbage is set aside and told, and an update off the main thread writes
// its last good copy in its place with the change; without a copy nothing is written, and the update
// says so.
TEST_F(MeetingMetaTest, ARecordThatSettlesAsGarbageIsWrittenAgainFromItsLastGoodCopy) {
    for (bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "with a last good copy" : "without one");
        fs::remove_all(folder.url);
        fs::create_directories(folder.url);
        auto fresh = Meta::fresh(clock.now(), std::string("Zoom"));
        MeetingStore::writeMeta(fresh, folder);
        if (!copy) {
            fs::remove(folder.url / "meta.last-good.json");
        }
        store("garbage");
        bool updated = !copy;
        ASSERT_TRUE(testing::runOffTheMainThread(clock, [&] {
            updated = MeetingStore::updateMeta(folder, [](Meta& meta) { meta.transcribed = true; });
        }));
        EXPECT_EQ(updated, copy);
        EXPECT_EQ(readFile(folder.url / "meta.corrupt-1.json"), "garbage");
        auto meta = MeetingStore::readStoredMeta(folder);
        EXPECT_EQ(meta.has_value(), copy);
        if (meta) {
            EXPECT_EQ(meta->app, "Zoom");
            EXPECT_TRUE(meta->transcribed);
        }
        EXPECT_EQ(logLinesStarting("⚠ meeting: «2026-03-05 14-07» record did not read").back(),
                  copy
                      ? "⚠ meeting: «2026-03-05 14-07» record did not read - kept as meta.corrupt-1.json, "
                        "written again from its last good copy"
                      : "⚠ meeting: «2026-03-05 14-07» record did not read - kept as meta.corrupt-1.json, no "
                        "copy to write it from");
    }
}

// The window's change on the main thread, made while the record is garbage, goes on over the last
// good copy: the main thread reads it at once, and once the garbage settled and was set aside, the
// record written again holds it, with a later change off the main thread laid after it.
TEST_F(MeetingMetaTest, AChangeOnTheMainThreadOutlivesARecordSetAside) {
    MeetingStore::writeMeta(Meta::fresh(clock.now(), std::string("Zoom")), folder);
    store("garbage");
    ASSERT_TRUE(MeetingStore::updateMeta(folder, [](Meta& meta) { meta.ownerTitle = "Планёрка"; }));
    EXPECT_EQ(MeetingStore::readMeta(folder)->ownerTitle, "Планёрка") << "the main thread reads its change";
    EXPECT_EQ(stored(), "garbage") << "nothing is written over a record before it settled";
    bool transcribed = false;
    ASSERT_TRUE(testing::runOffTheMainThread(clock, [&] {
        transcribed = MeetingStore::updateMeta(folder, [](Meta& meta) {
            EXPECT_EQ(meta.ownerTitle, "Планёрка") << "the window's change came first";
            meta.transcribed = true;
        });
    }));
    EXPECT_TRUE(transcribed);
    EXPECT_EQ(readFile(folder.url / "meta.corrupt-1.json"), "garbage");
    auto meta = MeetingStore::readStoredMeta(folder);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->app, "Zoom");
    EXPECT_EQ(meta->ownerTitle, "Планёрка");
    EXPECT_TRUE(meta->transcribed);
    EXPECT_EQ(logLinesStarting("⚠ meeting: «2026-03-05 14-07» record did not read").size(), 1u);
}

TEST_F(MeetingMetaTest, ConcurrentUpdatesOfOneFolderLoseNothing) {
    MeetingStore::writeMeta(Meta::fresh(clock.now(), std::nullopt), folder);
    auto work = [this](bool micOnlySide) {
        for (int i = 0; i < 500; ++i) {
            MeetingStore::updateMeta(folder,
                                     [&](Meta& meta) { (micOnlySide ? meta.seconds : meta.echoShare) += 1; });
        }
    };
    std::thread other(work, true);
    work(false);
    other.join();
    auto meta = MeetingStore::readMeta(folder);
    EXPECT_EQ(meta->seconds, 500);
    EXPECT_EQ(meta->echoShare, 500);
}

TEST(MeetingIsoDates, OnlyWholeSecondInternetDatesRead) {
    struct Case {
        std::string text;
        std::optional<double> unix;
    } cases[] = {
        {"2026-03-05T11:07:31Z", 1772708851},      {"2026-01-05T23:07:31Z", 1767654451},
        {"2026-03-05T13:07:31+02:00", 1772708851}, {"2026-03-05T06:07:31-05:00", 1772708851},
        {"2026-03-05T11:07:31.5Z", std::nullopt},  {"2026-03-05T11:07:31", std::nullopt},
        {"2026-02-30T11:07:31Z", std::nullopt},    {"2026-13-05T11:07:31Z", std::nullopt},
        {"2026-03-05 11:07:31Z", std::nullopt},    {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto date = MeetingStore::isoDate(c.text);
        EXPECT_EQ(date ? std::optional(date->unix()) : std::nullopt, c.unix) << c.text;
    }
    EXPECT_EQ(MeetingStore::isoDateText(platform::Date::fromUnix(1772708851.999)), "2026-03-05T11:07:31Z");
}

// A meeting's record as the writer table plays it: each named number the seconds of a voice in it,
// changed as the meetings window changes the record, on the main thread.
class RecordUnderWriters final : public testing::StoreUnderWriters {
public:
    explicit RecordUnderWriters(MeetingStore::Folder folder) : folder_(std::move(folder)) {}

    fs::path file() const override { return folder_.url / "meta.json"; }
    std::string fileWith(const testing::StoredValues& values) const override {
        platform::Json voices = platform::Json::object();
        for (const auto& [name, value] : values) {
            voices[name] = value;
        }
        return platform::dumpJson(
            platform::Json{{"version", 1}, {"started", "2026-03-05T14:07:00Z"}, {"voices", voices}}, 2);
    }
    void clear() override {
        fs::remove_all(folder_.url);
        fs::remove_all(folder_.url.parent_path() / ".elsewhere");
        fs::create_directories(folder_.url);
        MeetingStore::writeMeta(Meta::fresh(platform::Date::fromUnix(1772719620), std::nullopt), folder_);
        noticesBefore_ = told();
    }
    void launch() override { (void)MeetingStore::readMeta(folder_); }
    Kept save(const std::string& name, int value) override {
        return keptBy(MeetingStore::updateMeta(folder_, [&](Meta& meta) { meta.voices[name] = value; }));
    }
    std::optional<Kept> remove(const std::string& name) override {
        return keptBy(MeetingStore::updateMeta(folder_, [&](Meta& meta) { meta.voices.erase(name); }));
    }
    std::optional<int> held(const std::string& name) override {
        auto meta = MeetingStore::readMeta(folder_);
        auto voice = meta ? meta->voices.find(name) : decltype(meta->voices.end()){};
        return meta && voice != meta->voices.end() ? std::optional(static_cast<int>(voice->second))
                                                   : std::nullopt;
    }
    bool readAgain() override {
        (void)MeetingStore::readMeta(folder_);
        return true;
    }
    std::optional<testing::StoredValues> stored() const override {
        auto json = platform::parseJson(platform::Files::read(file(), 1 << 20).value_or(""));
        if (!json || !json->is_object()) {
            return std::nullopt;
        }
        testing::StoredValues values;
        for (const auto& [name, seconds] : (*json)["voices"].items()) {
            values.emplace(name, seconds.get<int>());
        }
        return values;
    }
    int notices() const override { return told() - noticesBefore_; }

private:
    // A change the main thread hands on while the record is being written counts as taken: the
    // record's queue holds it beside the file.
    static Kept keptBy(bool updated) { return updated ? Kept::saved : Kept::refused; }
    int told() const {
        return static_cast<int>(
            testing::AppLog::linesStarting("⚠ meeting: «" + folder_.name() + "» record did not read").size());
    }

    const MeetingStore::Folder folder_;
    int noticesBefore_ = 0;
};

// Another program writes a meeting's record as the meetings window reads it or changes it: every
// voice of the person's and of the other program stays, the main thread never waits for the record
// (a change meanwhile is laid over it once it settled), and only garbage is set aside, told once.
TEST_F(MeetingMetaTest, ARecordWrittenByAnotherProgramLosesNoVoice) {
    RecordUnderWriters record(folder);
    testing::runWriterTable(record, clock);
}

} // namespace
} // namespace marlet
