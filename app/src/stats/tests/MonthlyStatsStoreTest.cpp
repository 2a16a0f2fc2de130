#include "platform/runtime/Thread.hpp"
#include "stats/tests/StatsTest.hpp"
#include "tests/support/FifoInPlace.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/OrdinaryFileAccess.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/WriterTable.hpp"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>

using namespace marlet;
using platform::Files;
using platform::Json;
namespace fs = std::filesystem;

namespace {

class MonthlyStatsStoreTest : public marlet::testing::StatsTest {
protected:
    class MonthsUnderWriters;

    // Which version of the file is on disk: every atomic write makes a new one.
    ino_t fileVersion() const {
        struct stat info {};
        return ::stat(file().c_str(), &info) == 0 ? info.st_ino : 0;
    }
};

MonthlyStatsMonth withQuickActions(std::int64_t count) {
    MonthlyStatsMonth month;
    month.quickActions = count;
    return month;
}

} // namespace

TEST_F(MonthlyStatsStoreTest, TheFirstEventStartsTrackingAndIsWrittenTwoSecondsLater) {
    auto store = openStore();
    store->addQuickAction(date(3));
    clock.advance(1.9);
    EXPECT_FALSE(Files::exists(file()));
    clock.advance(0.1);
    Json json = fileJson();
    EXPECT_EQ(json["version"], 6);
    EXPECT_EQ(json["firstTrackedMonth"], "2025-03");
    EXPECT_EQ(json["months"]["2025-03"]["quickActions"], 1);
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(MonthlyStatsStoreTest, ChangesWithinTheDelayShareOneWriteAndALaterChangeMakesAnother) {
    auto store = openStore();
    for (int i = 0; i < 10; ++i) {
        store->addQuickReply(date(3));
        clock.advance(0.125);
    }
    clock.advance(0.75);
    ino_t first = fileVersion();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(fileJson()["months"]["2025-03"]["quickReplies"], 10);
    clock.advance(10);
    EXPECT_EQ(fileVersion(), first) << "one write for the ten changes";

    store->addQuickReply(date(3));
    clock.advance(1.99);
    EXPECT_EQ(fileVersion(), first);
    clock.advance(0.01);
    EXPECT_NE(fileVersion(), first);
    EXPECT_EQ(fileJson()["months"]["2025-03"]["quickReplies"], 11);
}

// The statistics as the writer table plays them: each named number a month of its own, held as that
// month's quick actions, one more than the number so that 0 is a month too, and as a text correction
// with each of its three counts a multiple of it, so that each count of a record held over a quit is
// checked on the way back.
class MonthlyStatsStoreTest::MonthsUnderWriters final : public marlet::testing::StoreUnderWriters {
public:
    explicit MonthsUnderWriters(MonthlyStatsStoreTest& test) : test_(test) {}

    fs::path file() const override { return test_.file(); }
    std::string fileWith(const marlet::testing::StoredValues& values) const override {
        MonthlyStatsPayload payload;
        payload.firstTrackedMonth = "2025-01";
        for (const auto& [name, value] : values) {
            MonthlyStatsMonth& month = payload.months[monthOf(name)] = withQuickActions(value + 1);
            month.measuredPunctuationCorrections = value + 1;
            month.measuredCaseCorrections = 2 * (value + 1);
            month.measuredTypoCorrections = 3 * (value + 1);
        }
        return payload.encode();
    }
    void clear() override {
        store_.reset();
        fs::remove_all(test_.folder());
        fs::remove_all(test_.folder().parent_path() / ".elsewhere");
        fs::create_directories(test_.folder());
        noticesBefore_ = damagedLines();
    }
    void launch() override {
        unreadableAtLaunch_ = unreadableLines();
        store_ = test_.openStore();
    }
    // Written by the quit's flush, or held beside a file being written; a file the store found
    // unreadable since its launch (a link of another user's) is kept as it is and gets nothing.
    Kept save(const std::string& name, int value) override {
        for (int i = 0; i <= value; ++i) {
            store_->addQuickAction(dateOf(name));
        }
        store_->recordTextCorrection(value + 1, 2 * (value + 1), 3 * (value + 1), dateOf(name));
        store_->write();
        if (unreadableLines() > unreadableAtLaunch_) {
            return Kept::refused;
        }
        return Files::exists(platform::SettledRead::heldChangesOf(file())) ? Kept::held : Kept::saved;
    }
    bool quits() const override { return true; }
    void quit() override { store_.reset(); }
    std::optional<int> held(const std::string& name) override {
        return valueOf(store_->snapshot(dateOf(name), dateOf(name)).record);
    }
    bool readAgain() override { return false; }
    std::optional<marlet::testing::StoredValues> stored() const override {
        auto decoded = MonthlyStatsPayload::decode(Files::read(file(), 1 << 20).value_or(""));
        if (!decoded.damage.empty()) {
            return std::nullopt;
        }
        marlet::testing::StoredValues values;
        for (const auto& name : {"earlier", "kept", "gone", "theirs", "mine"}) {
            if (auto month = decoded.payload.months.find(monthOf(name));
                month != decoded.payload.months.end()) {
                values.emplace(name, valueOf(month->second).value_or(-1));
            }
        }
        return values;
    }
    int notices() const override { return static_cast<int>(damagedLines() - noticesBefore_); }

private:
    // The number a month holds; 1000 more when its correction counts are not its multiples.
    static std::optional<int> valueOf(const MonthlyStatsMonth& month) {
        const std::int64_t times = month.quickActions;
        if (times == 0) {
            return std::nullopt;
        }
        const bool counts = month.measuredPunctuationCorrections == times &&
                            month.measuredCaseCorrections == 2 * times &&
                            month.measuredTypoCorrections == 3 * times;
        return static_cast<int>(times - 1) + (counts ? 0 : 1000);
    }
    static std::string monthOf(const std::string& name) {
        const char* months[] = {"2025-01", "2025-02", "2025-03", "2025-04", "2025-06"};
        const char* names[] = {"earlier", "kept", "theirs", "mine", "gone"};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (name == names[i]) {
                return months[i];
            }
        }
        return "2025-05";
    }
    platform::Date dateOf(const std::string& name) const {
        return test_.date(10, 12, std::stoi(monthOf(name).substr(5)));
    }
    static std::size_t unreadableLines() {
        return MonthlyStatsStoreTest::logLinesStarting("stats: monthly numbers unreadable").size();
    }
    static std::size_t damagedLines() {
        return MonthlyStatsStoreTest::logLinesStarting("stats: monthly numbers damaged").size();
    }

    MonthlyStatsStoreTest& test_;
    std::shared_ptr<MonthlyStatsStore> store_;
    std::size_t noticesBefore_ = 0;
    std::size_t unreadableAtLaunch_ = 0;
};

// Another program writes the statistics file as the store opens it or saves: every month of the
// person's and of the other program stays, in the file and in every later launch; only its garbage
// is set aside, told once.
TEST_F(MonthlyStatsStoreTest, AFileWrittenByAnotherProgramLosesNoMonth) {
    MonthsUnderWriters months(*this);
    marlet::testing::runWriterTable(months, clock);
}

// Two copies of the app over one statistics file (a handover, the person launching twice), each its
// own store as its own process has it, while another program holds the file open emptied and then
// writes it back with a change of its own. Whatever the order in which the copies record and hold,
// write and quit, the next launch finds every count each copy recorded in the file exactly once
// (copy A's as quick actions, B's as quick replies, each step's a power of two so that a count lost
// or doubled shows which), the records an older build held counted once too, and the other
// program's change kept. A copy still running when the file settles writes them all at once, its
// own or not; records whose held file went or was written over while the file was still being
// written are held again by their copy, not taken as written.
TEST_F(MonthlyStatsStoreTest, TwoCopiesHoldingRecordsBesideOneFileCountEachRecordOnce) {
    const std::vector<std::vector<std::string>> orders = {
        {"A launches", "B launches", "the file is held", "A holds", "B holds", "A quits", "B quits",
         "the file settles"},
        {"A launches", "B launches", "the file is held", "A holds", "B holds", "the file settles", "A quits",
         "B quits"},
        {"A launches", "B launches", "the file is held", "A holds", "B holds", "B quits", "the file settles",
         "A writes", "A quits"},
        {"A launches", "the file is held", "A holds", "B launches", "B holds", "A quits", "the file settles",
         "B writes", "B quits"},
        {"A launches", "the file is held", "A holds", "A quits", "B launches", "B holds", "the file settles",
         "B quits"},
        {"A launches", "the file is held", "A holds", "B launches", "the file settles", "B writes",
         "A writes", "A quits", "B quits"},
        {"A launches", "B launches", "the file is held", "B holds", "A holds", "B holds", "A holds",
         "B quits", "A quits", "the file settles"},
        {"A launches", "B launches", "the file is held", "A holds", "B holds", "the file settles",
         "the file is held", "B holds", "A holds", "A quits", "B holds", "the file settles", "B quits"},
        {"an older build held", "A launches", "B launches", "the file is held", "A holds", "B holds",
         "A quits", "the file settles", "B quits"},
        {"an older build held", "the file is held", "A launches", "B launches", "B holds", "B quits",
         "A quits", "the file settles"},
        {"A launches", "B launches", "the file is held", "A holds", "the held file is written over",
         "B holds", "A quits", "B quits", "the file settles"},
        {"A launches", "the file is held", "A holds", "the held file is deleted", "A quits",
         "the file settles"},
        {"A launches", "the file is held", "B launches", "A holds", "A quits", "the file settles", "B quits"},
        {"the file is held", "A launches", "a second passes", "B launches", "B holds", "A holds",
         "the file settles", "A quits", "B quits"},
        {"the file is held", "A launches", "B launches", "B holds", "the writes asked for come due",
         "A holds", "the file settles", "A quits", "B quits"},
    };
    const fs::path held = platform::SettledRead::heldChangesOf(file());
    for (const auto& order : orders) {
        std::string name;
        for (const auto& step : order) {
            name += (name.empty() ? "" : ", ") + step;
        }
        SCOPED_TRACE(name);
        fs::remove_all(folder());
        auto first = storeWith({{"2025-01", withQuickActions(50)}}, "2025-01");
        first->write(); // the last good copy
        first.reset();
        marlet::testing::ForeignWriter writer;
        std::string before; // the file as the other program read it
        std::map<char, std::shared_ptr<MonthlyStatsStore>> copies;
        std::map<char, std::int64_t> recorded{{'A', 0}, {'B', 0}};
        std::int64_t olderBuild = 0;
        int settled = 0;
        for (std::size_t index = 0; index < order.size(); ++index) {
            const std::string& step = order[index];
            SCOPED_TRACE(step);
            const char copy = step[0];
            if (step == "the file is held") {
                before = marlet::testing::readBack(file()).value();
                ASSERT_TRUE(writer.hold(file()));
            } else if (step == "the file settles") {
                // The writes the records asked for come due while the other program still holds the
                // file, and hold; then it writes, and the copies' watches report one after another in
                // the order the copies asked, so that each order plays the same way on any machine.
                clock.advance(MonthlyStatsStore::flushDelay);
                auto payload = MonthlyStatsPayload::decode(before).payload;
                ++payload.months["2025-01"].quickActions;
                ASSERT_TRUE(writer.writeHeld(payload.encode()) && writer.closeHeld());
                ++settled;
                clock.advance(4 * platform::SettledRead::quiet);
                EXPECT_TRUE(copies.empty() || !Files::exists(held))
                    << "a copy still running writes every copy's held records once the file settles";
            } else if (step == "an older build held") {
                olderBuild = 3;
                ASSERT_TRUE(Files::writeAtomically(
                    held, R"([{"kind":"quickAction","flag":false,"month":"2025-03","day":2,"counts":[0,0,0],)"
                          R"("seconds":[0,0,0],"optionalSeconds":null,"times":3}])"));
            } else if (step == "a second passes") {
                clock.advance(1);
            } else if (step == "the writes asked for come due") {
                clock.advance(MonthlyStatsStore::flushDelay);
            } else if (step == "the held file is written over") {
                ASSERT_TRUE(Files::writeAtomically(held, "{garbage"));
            } else if (step == "the held file is deleted") {
                ASSERT_TRUE(Files::remove(held));
            } else if (step.ends_with("launches")) {
                copies[copy] = openStore();
            } else if (step.ends_with("quits")) {
                copies[copy]->write(); // the quit's flush
                copies.erase(copy);
            } else {
                const std::int64_t count = std::int64_t{1} << index;
                for (std::int64_t i = 0; i < count; ++i) {
                    copy == 'A' ? copies[copy]->addQuickAction(date(2))
                                : copies[copy]->addQuickReply(date(2));
                }
                recorded[copy] += count;
                copies[copy]->write();
                EXPECT_EQ(Files::exists(held), step.ends_with("holds")) << "the order plays as it says";
            }
        }
        ASSERT_TRUE(copies.empty());
        auto launched = openStore();
        clock.advance(MonthlyStatsStore::flushDelay);
        launched->write();
        const auto month = launched->snapshot(date(2), date(2)).record;
        EXPECT_EQ(month.quickActions, recorded['A'] + olderBuild);
        EXPECT_EQ(month.quickReplies, recorded['B']);
        Json json = fileJson();
        EXPECT_EQ(json["months"]["2025-03"]["quickActions"], recorded['A'] + olderBuild);
        EXPECT_EQ(json["months"]["2025-03"]["quickReplies"], recorded['B']);
        EXPECT_EQ(json["months"]["2025-01"]["quickActions"], 50 + settled) << "the other program's change";
        EXPECT_FALSE(Files::exists(held));
    }
}

// A kill between the rename of a write that took the held file in and the removal of the held file
// leaves both: the file, which holds the held records and names them, and the held file as the write
// read it. Each record is counted once all the same, by a copy still running and at the next launch,
// whichever copy held it; and a held file beside a file that names none of it counts as it stands.
TEST_F(MonthlyStatsStoreTest, AHeldFileLeftBesideTheFileThatTookItInCountsEachRecordOnce) {
    const fs::path held = platform::SettledRead::heldChangesOf(file());
    marlet::testing::ForeignWriter writer;
    std::string before;
    // Another program holds the file open emptied and then writes it back as it was.
    const auto holdTheFile = [&] {
        before = marlet::testing::readBack(file()).value();
        ASSERT_TRUE(writer.hold(file()));
    };
    const auto settleTheFile = [&] { ASSERT_TRUE(writer.writeHeld(before) && writer.closeHeld()); };
    const auto record = [&](MonthlyStatsStore& store, bool replies, int count) {
        for (int i = 0; i < count; ++i) {
            replies ? store.addQuickReply(date(2)) : store.addQuickAction(date(2));
        }
    };
    // The store's write takes the held file in and is killed at once after its rename.
    const auto killedAfterTheRename = [&](std::shared_ptr<MonthlyStatsStore> store) {
        const std::string heldText = marlet::testing::readBack(held).value();
        store->write();
        ASSERT_FALSE(Files::exists(held));
        ASSERT_TRUE(Files::writeAtomically(held, heldText));
    };
    const auto copyHolding = [&](bool replies, int count) {
        auto copy = openStore();
        record(*copy, replies, count);
        copy->write();
        EXPECT_TRUE(Files::exists(held));
        return copy;
    };
    struct Case {
        const char* name;
        std::function<void()> play;
        std::int64_t actions;
        std::int64_t replies;
    } cases[] = {
        {"another copy's records, the launch that took them in killed",
         [&] {
             holdTheFile();
             copyHolding(true, 4)->write(); // it quits
             settleTheFile();
             killedAfterTheRename(openStore());
         },
         0, 4},
        {"this copy's records, another copy killed after taking them in",
         [&] {
             holdTheFile();
             auto running = copyHolding(false, 4);
             settleTheFile();
             killedAfterTheRename(openStore());
             running->write();
             EXPECT_EQ(running->snapshot(date(2), date(2)).record.quickActions, 4);
             clock.advance(4 * platform::SettledRead::quiet); // its watch finds the file settled
             running->write();
             EXPECT_EQ(running->snapshot(date(2), date(2)).record.quickActions, 4);
         },
         4, 0},
        {"an older build's records, which name no copy",
         [&] {
             ASSERT_TRUE(Files::writeAtomically(
                 held, R"([{"kind":"quickAction","flag":false,"month":"2025-03","day":2,"counts":[0,0,0],)"
                       R"("seconds":[0,0,0],"optionalSeconds":null,"times":3}])"));
             killedAfterTheRename(openStore());
         },
         3, 0},
        {"a list partly taken in: a build beside that names nothing taken adds its own and more of the "
         "copy's to it",
         [&] {
             holdTheFile();
             copyHolding(true, 4)->write();
             settleTheFile();
             killedAfterTheRename(openStore());
             Json list = platform::parseJson(marlet::testing::readBack(held).value()).value();
             Json later = list.at(0);
             later["serial"] = later["serial"].get<int>() + 1;
             later["times"] = 8;
             Json beside = list.at(0);
             beside["copy"] = "5E1F0B53-7C2A-4D8E-9A61-2B3C4D5E6F70";
             beside["serial"] = 1;
             beside["times"] = 16;
             list.push_back(later);
             list.push_back(beside);
             ASSERT_TRUE(Files::writeAtomically(held, platform::dumpJson(list)));
         },
         0, 28},
        {"a held list no write took in",
         [&] {
             holdTheFile();
             copyHolding(true, 4)->write();
             settleTheFile();
         },
         0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        storeWith({{"2025-01", withQuickActions(50)}}, "2025-01")->write();
        c.play();
        auto launched = openStore();
        clock.advance(MonthlyStatsStore::flushDelay);
        EXPECT_FALSE(Files::exists(held)) << "the launch's first write takes the held file away";
        launched->write();
        const auto month = launched->snapshot(date(2), date(2)).record;
        EXPECT_EQ(month.quickActions, c.actions);
        EXPECT_EQ(month.quickReplies, c.replies);
        Json json = fileJson();
        EXPECT_EQ(json["months"]["2025-03"]["quickActions"], c.actions);
        EXPECT_EQ(json["months"]["2025-03"]["quickReplies"], c.replies);
        EXPECT_EQ(json["months"]["2025-01"]["quickActions"], 50);
        EXPECT_FALSE(json.contains("heldTaken")) << "with no held file beside it, the file names none";
    }
}

TEST_F(MonthlyStatsStoreTest, AnOlderFileIsReadAndWrittenBackAsTheCurrentVersion) {
    writeFile(R"({"version":3,"months":{"2025-02":)" + withQuickActions(4).encode().dump() + "}}");
    auto store = openStore();
    EXPECT_EQ(store->snapshot(date(10, 12, 2), date(1)).record, withQuickActions(4));
    store->write();
    Json json = fileJson();
    EXPECT_EQ(json["version"], 6);
    EXPECT_FALSE(json.contains("firstTrackedMonth")) << "absent, never null";

    // Tracking starts at the next event's month, not at the earliest month in the file.
    store->addQuickAction(date(5));
    store->write();
    EXPECT_EQ(fileJson()["firstTrackedMonth"], "2025-03");
    EXPECT_TRUE(logLinesStarting("stats:").empty());
}

TEST_F(MonthlyStatsStoreTest, AMonthThatDoesNotDecodeKeepsTheOthersAndTheFileIsSetAsideOnce) {
    Json broken = withQuickActions(2).encode();
    broken["dictations"] = "many";
    std::string original = R"({"version":6,"firstTrackedMonth":"2025-01","months":{"2025-01":)" +
                           withQuickActions(1).encode().dump() + R"(,"2025-02":)" + broken.dump() +
                           R"(,"2025-03":)" + withQuickActions(3).encode().dump() + "}}";
    writeFile(original);

    auto store = openStore();
    EXPECT_EQ(marlet::testing::readBack(file()).value(), original) << "nothing moves before it settles";
    clock.advance(platform::SettledRead::quiet);
    fs::path aside = folder() / "monthly-stats.corrupt-1.json";
    EXPECT_EQ(marlet::testing::readBack(aside).value(), original);
    EXPECT_EQ(fileJson()["months"].size(), 2u) << "the months kept are written in its place";
    EXPECT_EQ(logLinesStarting("stats:"),
              std::vector<std::string>{
                  "stats: monthly numbers damaged (month 2025-02: dictations) — 2 months kept, "
                  "the file set aside as monthly-stats.corrupt-1.json"});
    auto snapshot = store->snapshot(date(1), date(1));
    ASSERT_EQ(snapshot.trackedMonths.size(), 3u);
    EXPECT_EQ(snapshot.trackedMonths[0].record, withQuickActions(1));
    EXPECT_EQ(snapshot.trackedMonths[1].record, MonthlyStatsMonth{});

    store->addQuickAction(date(4));
    clock.advance(2);
    Json json = fileJson();
    EXPECT_EQ(json["firstTrackedMonth"], "2025-01");
    EXPECT_EQ(json["months"]["2025-01"]["quickActions"], 1);
    EXPECT_EQ(json["months"]["2025-03"]["quickActions"], 4);
    EXPECT_FALSE(json["months"].contains("2025-02"));
    EXPECT_EQ(marlet::testing::readBack(aside).value(), original)
        << "the set-aside file is never written over";

    auto reopened = openStore();
    EXPECT_EQ(reopened->snapshot(date(1), date(1)), store->snapshot(date(1), date(1)));
    EXPECT_FALSE(Files::exists(folder() / "monthly-stats.corrupt-2.json"));
    EXPECT_EQ(logLinesStarting("stats:").size(), 1u);
}

TEST_F(MonthlyStatsStoreTest, AFileThatHoldsNoPayloadIsSetAsideAndTheStoreStartsEmpty) {
    struct Case {
        std::string text;
        const char* damage;
        std::size_t kept;
    } cases[] = {
        {"{not json", "not JSON", 0},
        {"[1,2]", "not an object", 0},
        {R"({"months":{}})", "version", 0},
        {R"({"version":6})", "months", 0},
        {R"({"version":6,"months":[]})", "months", 0},
        {R"({"version":"6","firstTrackedMonth":7,"months":{"2025-03":{"dictations":1}}})",
         "version; firstTrackedMonth; month 2025-03: dictatedWords", 0},
        {R"({"version":6,"months":{"2025-03":)" + std::string(withQuickActions(3).encode().dump()) +
             R"(}, "x":1, "heldTaken":{"copies":{"a":"b","c":1.5},"sha256":"x"}})",
         nullptr, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(c.text);
        auto store = openStore();
        clock.advance(platform::SettledRead::quiet);
        auto record = store->snapshot(date(1), date(1)).record;
        EXPECT_EQ(record, c.kept ? withQuickActions(3) : MonthlyStatsMonth{});
        if (!c.damage) {
            EXPECT_TRUE(Files::exists(file()));
            continue;
        }
        EXPECT_FALSE(Files::exists(file()));
        auto aside = folder() / ("monthly-stats.corrupt-" + std::to_string(++n) + ".json");
        EXPECT_EQ(marlet::testing::readBack(aside).value(), c.text);
        auto lines = logLinesStarting("stats:");
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(n));
        EXPECT_TRUE(lines.back().starts_with("stats: monthly numbers damaged (" + std::string(c.damage)))
            << lines.back();
    }
}

// Such a file may hold every month: it is neither set aside nor written over; only a reset deletes it.
TEST_F(MonthlyStatsStoreTest, AFileThatCannotBeReadIsLeftAsItIsAndNeverWrittenOver) {
    const std::string months =
        MonthlyStatsPayload{6, "2025-01", {{"2025-01", withQuickActions(9)}}, std::nullopt}.encode();
    std::optional<marlet::testing::FifoInPlace> fifo;
    struct Case {
        const char* name;
        std::function<void()> place;
        const char* reason;
    } cases[] = {
        {"a folder", [&] { fs::create_directories(file() / "inside"); }, "not a regular file"},
        {"a FIFO", [&] { fifo.emplace(file()); }, "not a regular file"},
        {"a link to a device", [&] { fs::create_symlink("/dev/null", file()); }, "not a regular file"},
        {"no read permission",
         [&] {
             writeFile(months);
             fs::permissions(file(), fs::perms::none);
         },
         "Permission denied"},
    };
    std::shared_ptr<MonthlyStatsStore> store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fifo.reset();
        fs::remove_all(folder());
        fs::create_directories(folder());
        c.place();
        const auto before = fs::symlink_status(file()).type();
        {
            marlet::testing::OrdinaryFileAccess ordinary;
            store = openStore();
        }
        EXPECT_EQ(logLinesStarting("stats:").back(),
                  "stats: monthly numbers unreadable (" + std::string(c.reason) +
                      ") — the file left as it is, this run's numbers are not saved");
        store->addQuickAction(date(2));
        clock.advance(2);
        store->write();
        EXPECT_EQ(fs::symlink_status(file()).type(), before);
        EXPECT_EQ(Files::list(folder()).value(), std::vector<std::string>{"monthly-stats.json"});
    }
    EXPECT_EQ(logLinesStarting("stats:").size(), std::size(cases));
    EXPECT_EQ(marlet::testing::readBack(file()).value(), months);

    store->reset(date(3));
    clock.advance(2);
    EXPECT_EQ(fileJson(), Json::parse(R"({"version":6,"firstTrackedMonth":"2025-03","months":{}})"))
        << "deleting the numbers is the person's word";
}

TEST_F(MonthlyStatsStoreTest, AFailedWriteKeepsThePreviousFileAndLogs) {
    // No temporary file can be made beside a file whose name is this long.
    fs::path longName = folder() / (std::string(245, 'm') + ".json");
    fs::create_directories(folder());
    MonthlyStatsPayload previous;
    previous.months["2025-03"] = withQuickActions(5);
    std::ofstream(longName) << previous.encode();
    auto store = MonthlyStatsStore::create(longName, calendar);
    store->addQuickAction(date(6));
    clock.advance(2);
    EXPECT_EQ(marlet::testing::readBack(longName).value(), previous.encode());
    auto lines = logLinesStarting("stats:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("stats: monthly numbers not saved — open ")) << lines[0];

    EXPECT_EQ(store->snapshot(date(1), date(1)).record.quickActions, 6) << "the numbers stay in memory";
}

TEST_F(MonthlyStatsStoreTest, ResetDeletesTheFileAndWritesTheEmptyPayloadLater) {
    auto store = storeWith({{"2025-01", withQuickActions(2)}, {"2025-03", withQuickActions(3)}}, "2025-01");
    store->reset(date(20));
    EXPECT_FALSE(Files::exists(file()));
    clock.advance(2);
    EXPECT_EQ(fileJson(), Json::parse(R"({"version":6,"firstTrackedMonth":"2025-03","months":{}})"));
    auto snapshot = store->snapshot(date(20), date(20));
    ASSERT_EQ(snapshot.trackedMonths.size(), 1u);
    EXPECT_EQ(snapshot.trackedMonths[0].record, MonthlyStatsMonth{});
}

// Deleting the numbers is the person's word over another program's write too: a version it writes
// back after the reset is the base the reset is laid over, and the last good copy goes with the
// numbers, so no later garbage brings them back.
TEST_F(MonthlyStatsStoreTest, AResetHoldsOverAnotherProgramsWriteAndTakesTheLastGoodCopyAlong) {
    auto store = storeWith({{"2025-01", withQuickActions(2)}, {"2025-03", withQuickActions(3)}}, "2025-01");
    EXPECT_FALSE(Files::exists(platform::SettledRead::lastGoodCopyOf(file()))) << "a read keeps no copy";
    store->write();
    const std::string months = marlet::testing::readBack(file()).value();
    ASSERT_TRUE(Files::exists(platform::SettledRead::lastGoodCopyOf(file())));
    marlet::testing::ForeignWriter writer;
    ASSERT_TRUE(writer.empty(file()));
    store->write(); // another program's write has begun: nothing is written
    store->reset(date(20));
    EXPECT_FALSE(Files::exists(platform::SettledRead::lastGoodCopyOf(file())));
    ASSERT_TRUE(writer.write(file(), months));
    clock.advance(2 * platform::SettledRead::quiet);
    Json json = fileJson();
    json.erase("heldTaken"); // the reset held meanwhile, named by the write that took it in
    EXPECT_EQ(json, Json::parse(R"({"version":6,"firstTrackedMonth":"2025-03","months":{}})"));

    ASSERT_TRUE(writer.write(file(), "garbage"));
    auto relaunched = openStore();
    EXPECT_EQ(relaunched->snapshot(date(1, 12, 1), date(20)).record, MonthlyStatsMonth{})
        << "the numbers deleted stay deleted";
}

TEST_F(MonthlyStatsStoreTest, EnsuringTheFirstTrackedMonthWritesOnlyWhenItSetsIt) {
    auto store = openStore();
    store->ensureFirstTrackedMonth(date(9));
    clock.advance(2);
    EXPECT_EQ(fileJson()["firstTrackedMonth"], "2025-03");
    ino_t written = fileVersion();
    store->ensureFirstTrackedMonth(date(9, 12, 5));
    clock.advance(5);
    EXPECT_EQ(fileVersion(), written);
    EXPECT_EQ(fileJson()["firstTrackedMonth"], "2025-03");
}

TEST_F(MonthlyStatsStoreTest, MonthKeysAndMonthStarts) {
    auto store = openStore();
    EXPECT_EQ(store->monthKey(date(31, 23)), "2025-03");
    EXPECT_EQ(store->monthKey(date(15, 0, 1, 987)), "0987-01");
    EXPECT_EQ(store->monthStart("2025-03"), calendar.monthStart(2025, 3));
    EXPECT_EQ(store->monthStart("2025--03-"), calendar.monthStart(2025, 3));
    EXPECT_EQ(store->monthStart("2025-x-03"), calendar.monthStart(2025, 3))
        << "pieces that are no number are skipped";
    EXPECT_EQ(store->monthStart("2025"), std::nullopt);
    EXPECT_EQ(store->monthStart("2025-03-01"), std::nullopt);
    EXPECT_EQ(store->startOfMonth(date(15, 13)), date(1, 0));

    // Months follow the store's calendar: 23:30 UTC on the last of February is March in Berlin.
    auto berlin = MonthlyStatsStore::create(file(), platform::Calendar("Europe/Berlin"));
    EXPECT_EQ(berlin->monthKey(date(28, 23, 2) + 1800), "2025-03");
}

TEST_F(MonthlyStatsStoreTest, SnapshotsListTheTrackedMonthsAndTheWayBackAndForward) {
    struct Case {
        const char* what;
        std::optional<std::string> firstTracked;
        platform::Date shown;
        std::size_t tracked;
        bool back;
        bool forward;
    } cases[] = {
        {"empty store", std::nullopt, date(20), 1, false, false},
        {"three months back, shown now", "2024-12", date(20), 4, true, false},
        {"three months back, shown first", "2024-12", date(31, 23, 12, 2024), 4, false, true},
        {"before the first tracked month", "2024-12", date(1, 0, 11, 2024), 4, false, true},
        {"after now", "2024-12", date(1, 0, 4), 4, true, false},
        {"first tracked after now", "2025-05", date(20), 0, false, false},
        {"unreadable first tracked month", "March", date(20), 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto store =
            storeWith({{"2025-01", withQuickActions(1)}, {"2024-11", withQuickActions(9)}}, c.firstTracked);
        auto snapshot = store->snapshot(c.shown, date(20));
        EXPECT_EQ(snapshot.month, store->startOfMonth(c.shown));
        EXPECT_EQ(snapshot.trackedMonths.size(), c.tracked);
        EXPECT_EQ(snapshot.canGoBack, c.back);
        EXPECT_EQ(snapshot.canGoForward, c.forward);
        for (std::size_t i = 1; i < snapshot.trackedMonths.size(); ++i) {
            EXPECT_LT(snapshot.trackedMonths[i - 1].date, snapshot.trackedMonths[i].date);
        }
    }

    auto store = storeWith({{"2025-01", withQuickActions(1)}, {"2024-11", withQuickActions(9)}}, "2024-12");
    auto snapshot = store->snapshot(date(1, 0, 11, 2024), date(20));
    EXPECT_EQ(snapshot.record, withQuickActions(9)) << "a month before tracking began is still shown";
    const auto& months = snapshot.trackedMonths;
    EXPECT_EQ(months.front().date, date(1, 0, 12, 2024));
    EXPECT_EQ(months[1].record, withQuickActions(1));
    EXPECT_EQ(months[2].record, MonthlyStatsMonth{}) << "a month without events is listed empty";
    EXPECT_EQ(months.back().date, date(1, 0));
}

TEST_F(MonthlyStatsStoreTest, TheSharedStoreOfARunOutsideTheAppLivesInTheTemporaryFolder) {
    EXPECT_EQ(MonthlyStatsStore::defaultFileURL(), temporary() / "marlet-monthly-stats.json");
    MonthlyStatsStore::shared().addQuickAction(date(2));
    clock.advance(2);
    EXPECT_TRUE(Files::exists(temporary() / "marlet-monthly-stats.json"));
    EXPECT_EQ(&MonthlyStatsStore::shared(), &MonthlyStatsStore::shared());
}

TEST_F(MonthlyStatsStoreTest, EventsFromManyThreadsWhileTheFileIsBeingWritten) {
    auto store = openStore();
    constexpr int threads = 4;
    constexpr int eventsPerThread = 250;
    std::atomic<int> running = threads;
    std::vector<std::thread> reporters;
    for (int t = 0; t < threads; ++t) {
        reporters.emplace_back([&] {
            for (int i = 0; i < eventsPerThread; ++i) {
                store->addQuickAction(date(2));
                store->recordTypingGap(date(2), 0.1);
            }
            --running;
        });
    }
    while (running > 0) {
        (void)store->snapshot(date(2), date(2));
        clock.advance(2);
    }
    for (auto& reporter : reporters) {
        reporter.join();
    }
    clock.advance(2);
    Json month = fileJson()["months"]["2025-03"];
    EXPECT_EQ(month["quickActions"], threads * eventsPerThread);
    EXPECT_EQ(month["typingGapHistogram"]["100"], threads * eventsPerThread);
}
