#include "diagnostics/CrashDiagnosticsStore.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempFolder.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Event = CrashDiagnosticEvent;
using platform::Files;
using platform::Json;

class CrashDiagnosticsStoreTest : public testing::AppTest {
protected:
    testing::TempFolder folder;
    fs::path directory = folder.path() / "CrashDiagnostics";
    fs::path crashes = folder.path() / "DiagnosticReports";

    std::shared_ptr<CrashDiagnosticsStore> makeStore(std::int64_t pid = 100) {
        auto environment = CrashDiagnosticEnvironment::make(
            "1.0", {}, "14.5.0", CrashDiagnosticEnvironment::Architecture::arm64, 16);
        return std::make_shared<CrashDiagnosticsStore>(
            directory, crashes, environment, pid, [this] { return clock.now(); },
            [this] { return clock.uptime(); });
    }

    Json record(std::string_view name) const {
        auto text = testing::readBack(directory / name);
        return text ? platform::parseJson(*text).value_or(Json()) : Json();
    }

    std::vector<std::string> events(std::string_view name = "current.json") const {
        std::vector<std::string> names;
        Json json = record(name);
        for (const auto& entry : json["session"]["events"]) {
            names.push_back(entry["event"].get<std::string>() + "@" +
                            std::to_string(entry["secondsSinceLaunch"].get<int>()));
        }
        return names;
    }

    void writeRecord(std::string_view name, Json json) const {
        ASSERT_TRUE(Files::createPrivateFolder(directory));
        ASSERT_TRUE(Files::writeAtomically(directory / name, json.dump()));
    }

    Json uncleanRecord(double updatedAgo) const {
        double now = clock.now().sinceReference;
        return {{"startedAt", now - updatedAgo - 10},
                {"updatedAt", now - updatedAgo},
                {"pid", 77},
                {"session",
                 {{"environment", {{"architecture", "arm64"}}},
                  {"events", {{{"event", "launch"}, {"secondsSinceLaunch", 0}}}},
                  {"cleanShutdown", false}}}};
    }
};

TEST_F(CrashDiagnosticsStoreTest, BreadcrumbsAreBatchedWithoutRepeatsAndTrimmedToSixtyFour) {
    auto store = makeStore();
    store->setEnabled(true);
    clock.runUntilIdle();
    EXPECT_THAT(events(), ::testing::ElementsAre("launch@0"));
    clock.advance(5);
    store->record(Event::tapActivated);
    store->record(Event::tapActivated);
    store->record(Event::tapRemoved);
    store->record(Event::tapActivated);
    clock.advance(0.1);
    EXPECT_EQ(events().size(), 1u); // the batch waits 0.2 s
    clock.advance(0.1);
    EXPECT_THAT(events(),
                ::testing::ElementsAre("launch@0", "tapActivated@5", "tapRemoved@5", "tapActivated@5"));
    store->record(Event::tapActivated); // equal to the last stored event
    clock.advance(0.2);
    EXPECT_EQ(events().size(), 4u);
    for (int i = 0; i < 70; ++i) {
        store->record(i % 2 ? Event::tapTimeout : Event::tapUserDisable);
    }
    clock.advance(8 * 86400);
    auto stored = events();
    ASSERT_EQ(stored.size(), 64u);
    EXPECT_EQ(stored.back(), "tapTimeout@5");
    store->record(Event::mainStall);
    clock.advance(0.2);
    EXPECT_EQ(events().back(), "mainStall@604800");
}

TEST_F(CrashDiagnosticsStoreTest, AnUncleanRunBecomesThePreviousRecordAndACleanOneDoesNot) {
    auto first = makeStore(100);
    first->setEnabled(true);
    clock.runUntilIdle();
    first.reset(); // the process died without a clean shutdown
    clock.advance(30);
    auto second = makeStore(200);
    second->setEnabled(true);
    clock.runUntilIdle();
    Json previous = record("previous.json");
    EXPECT_EQ(previous["pid"], 100);
    EXPECT_EQ(previous["endedBefore"].get<double>(), clock.now().sinceReference);
    EXPECT_EQ(record("current.json")["pid"], 200);
    second->markCleanShutdown();
    EXPECT_THAT(events(), ::testing::ElementsAre("launch@0", "cleanShutdown@0"));
    EXPECT_TRUE(record("current.json")["session"]["cleanShutdown"].get<bool>());
    second.reset();
    auto third = makeStore(300);
    third->setEnabled(true);
    clock.runUntilIdle();
    EXPECT_EQ(record("previous.json")["pid"], 100); // kept from before, not the clean run
    auto report = platform::parseJson(third->reportData().value()).value();
    EXPECT_EQ(report["schemaVersion"], 1);
    EXPECT_TRUE(report.contains("previousUnclean"));
}

// Neither gives an earlier run: a damaged record is set aside with a line, an outdated one removed.
TEST_F(CrashDiagnosticsStoreTest, DamagedRecordsAreSetAsideAndOutdatedOnesRemovedAtSwitchOn) {
    double now = clock.now().sinceReference;
    Json padded = uncleanRecord(0);
    padded["session"]["events"][0]["padding"] = std::string(65537, 'x');
    Json noPid = uncleanRecord(0);
    noPid["pid"] = 0;
    Json hugePid = uncleanRecord(0);
    hugePid["pid"] = 2147483648;
    Json backwards = uncleanRecord(0);
    backwards["startedAt"] = now + 100;
    struct Case {
        const char* name;
        std::string text;
        const char* damage; // null: outdated
    } cases[] = {
        {"too large", padded.dump(), "larger than 65536 bytes"},
        {"not JSON", R"({"startedAt": )", "not JSON"},
        {"not a record", R"({"startedAt": 1})", "not a crash record"},
        {"pid 0", noPid.dump(), "not a crash record"},
        {"pid past the largest", hugePid.dump(), "not a crash record"},
        {"updated before it started", backwards.dump(), "not a crash record"},
        {"updated in the future", uncleanRecord(-3600).dump(), nullptr},
        {"more than seven days old", uncleanRecord(604801).dump(), nullptr},
    };
    ASSERT_TRUE(Files::createPrivateFolder(directory));
    int setAside = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each a history of its own, with no last good copy of the run before.
        (void)Files::remove(platform::SettledRead::lastGoodCopyOf(directory / "current.json"));
        ASSERT_TRUE(Files::writeAtomically(directory / "current.json", c.text));
        auto store = makeStore();
        store->setEnabled(true);
        clock.advance(platform::SettledRead::quiet);
        EXPECT_FALSE(fs::exists(directory / "previous.json"));
        EXPECT_EQ(record("current.json")["pid"], 100) << "this run's record is kept";
        auto lines = logLinesStarting("crash records");
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(setAside + (c.damage ? 1 : 0)));
        if (c.damage) {
            std::string aside = "current.corrupt-" + std::to_string(++setAside) + ".json";
            EXPECT_EQ(testing::readBack(directory / aside).value(), c.text);
            EXPECT_EQ(lines.back(), "crash records: current.json damaged (" + std::string(c.damage) +
                                        ") — set aside as " + aside);
        }
        EXPECT_FALSE(fs::exists(directory / ("current.corrupt-" + std::to_string(setAside + 1) + ".json")));
    }

    // The edges of what a record may hold: the smallest and the largest pid, seven days of age.
    for (auto [pid, age] : {std::pair<std::int64_t, double>{1, 0}, {2147483647, 604800}}) {
        Json edge = uncleanRecord(age);
        edge["pid"] = pid;
        writeRecord("current.json", edge);
        auto store = makeStore();
        store->setEnabled(true);
        clock.runUntilIdle();
        EXPECT_EQ(record("previous.json")["pid"], pid);
    }

    // Switching off deletes the records' copies too, and nothing else.
    ASSERT_TRUE(Files::writeAtomically(directory / "previous.corrupt-1.json", "{"));
    ASSERT_TRUE(Files::writeAtomically(directory / "notes.corrupt-1.json", "{"));
    ASSERT_TRUE(Files::writeAtomically(directory / "current.corrupt-x.json", "{"));
    auto store = makeStore();
    store->setEnabled(false);
    clock.runUntilIdle();
    EXPECT_EQ(Files::list(directory).value(),
              (std::vector<std::string>{"current.corrupt-x.json", "notes.corrupt-1.json"}));
}

// The records are off, and the log says why; a file that could not be read is left as it is.
TEST_F(CrashDiagnosticsStoreTest, CrashRecordsThatCannotBeKeptAreOffAndTheLogSaysWhy) {
    struct Case {
        const char* name;
        std::function<void()> place;
        std::string line;
    } cases[] = {
        {"the folder is a file", [&] { folder.write("CrashDiagnostics", "x"); },
         "⚠ crash records off: mkdir " + directory.string() + ": Not a directory"},
        {"current.json is a folder", [&] { fs::create_directories(directory / "current.json" / "inside"); },
         "⚠ crash records off: current.json unreadable (not a regular file), left as it is"},
        {"previous.json is a FIFO",
         [&] {
             fs::create_directories(directory);
             ::mkfifo((directory / "previous.json").c_str(), 0600);
         },
         "⚠ crash records off: previous.json unreadable (not a regular file), left as it is"},
        {"current.json has a second name",
         [&] {
             writeRecord("current.json", uncleanRecord(10));
             fs::create_hard_link(directory / "current.json", folder.path() / "second name");
         },
         "⚠ crash records off: current.json unreadable (not a file of this user alone), left as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(directory);
        fs::remove_all(folder.path() / "second name");
        c.place();
        const auto kinds = [&] {
            std::vector<fs::file_type> found;
            for (const char* name : {"current.json", "previous.json"}) {
                found.push_back(fs::symlink_status(directory / name).type());
            }
            return found;
        };
        const auto before = kinds();
        auto store = makeStore();
        store->setEnabled(true);
        store->record(Event::tapActivated);
        clock.advance(1);
        EXPECT_EQ(logLinesStarting("⚠ crash records").back(), c.line);
        EXPECT_FALSE(store->reportData());
        EXPECT_EQ(kinds(), before);
    }
    EXPECT_EQ(logLinesStarting("⚠ crash records").size(), std::size(cases));
}

TEST_F(CrashDiagnosticsStoreTest, AWriteThatFailsLaterTurnsTheRecordsOffOnceWithItsReason) {
    auto store = makeStore();
    store->setEnabled(true);
    clock.runUntilIdle();
    ASSERT_TRUE(Files::remove(directory / "current.json"));
    fs::create_directories(directory / "current.json" / "inside");
    store->record(Event::tapActivated);
    clock.advance(1);
    store->record(Event::tapRemoved);
    clock.advance(1);
    store->markCleanShutdown();
    EXPECT_EQ(logLinesStarting("⚠ crash records"),
              std::vector<std::string>{"⚠ crash records off: rename " +
                                       (directory / "current.json").string() + ": Is a directory"});
    EXPECT_FALSE(store->reportData());
}

TEST_F(CrashDiagnosticsStoreTest, SwitchingOffDeletesBothRecordsAndRefusesReports) {
    writeRecord("current.json", uncleanRecord(10));
    writeRecord(".marlet-diagnostic-0A1B2C3D-4E5F-6789-ABCD-EF0123456789", "{}");
    writeRecord(".marlet-diagnostic-notes", "{}");
    auto store = makeStore();
    store->setEnabled(true);
    clock.runUntilIdle();
    EXPECT_TRUE(fs::exists(directory / "previous.json"));
    EXPECT_FALSE(fs::exists(directory / ".marlet-diagnostic-0A1B2C3D-4E5F-6789-ABCD-EF0123456789"));
    EXPECT_TRUE(fs::exists(directory / ".marlet-diagnostic-notes"));
    EXPECT_EQ(fs::status(directory).permissions() & fs::perms::all, fs::perms::owner_all);
    store->setEnabled(false);
    store->record(Event::tapActivated);
    clock.runUntilIdle();
    EXPECT_FALSE(fs::exists(directory / "current.json"));
    EXPECT_FALSE(fs::exists(directory / "previous.json"));
    EXPECT_EQ(store->reportData(), std::unexpected(CrashDiagnosticFiles::Failure::unavailable));
}

TEST_F(CrashDiagnosticsStoreTest, AReportWithNoBreadcrumbPendingLeavesTheRecordAsItWas) {
    auto store = makeStore();
    store->setEnabled(true);
    clock.runUntilIdle();
    const auto written = testing::readBack(directory / "current.json");
    ASSERT_TRUE(written);
    clock.advance(30);
    ASSERT_TRUE(store->reportData());
    EXPECT_EQ(testing::readBack(directory / "current.json").value_or(""), *written)
        << "nothing taken, nothing written";
}

// Below the home the records folder may be the person's own link to their folder, where the records
// then go; a link to a folder others can write in keeps none, and nothing there is removed when the
// records are switched off.
TEST_F(CrashDiagnosticsStoreTest, ALinkOfThePersonsKeepsRecordsWhereItLeadsAndNoOtherDoes) {
    const fs::path elsewhere = home() / "elsewhere";
    directory = home() / "Library/Application Support/Marlet/CrashDiagnostics";
    fs::create_directories(directory.parent_path());
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, directory);
    fs::permissions(elsewhere, fs::perms::all);
    std::ofstream(elsewhere / "current.json") << "someone else's";
    auto store = makeStore();
    store->setEnabled(true);
    store->record(Event::tapActivated);
    clock.advance(1);
    EXPECT_FALSE(store->reportData());
    store->setEnabled(false);
    clock.runUntilIdle();
    EXPECT_EQ(testing::readBack(elsewhere / "current.json"), "someone else's");
    EXPECT_EQ(logLinesStarting("⚠ crash records"),
              std::vector<std::string>{"⚠ crash records off: open folder " + elsewhere.string() +
                                       ": a folder others can write in is there, not a folder of this user"});

    fs::remove(elsewhere / "current.json");
    fs::permissions(elsewhere, fs::perms::owner_all);
    auto own = makeStore();
    own->setEnabled(true);
    own->record(Event::tapActivated);
    clock.advance(1);
    EXPECT_TRUE(own->reportData());
    EXPECT_TRUE(fs::exists(elsewhere / "current.json"));
}

TEST_F(CrashDiagnosticsStoreTest, AnOldPreviousRecordIsPrunedHourly) {
    writeRecord("current.json", uncleanRecord(604800 - 1800));
    auto store = makeStore();
    store->setEnabled(true);
    clock.runUntilIdle();
    ASSERT_TRUE(fs::exists(directory / "previous.json"));
    clock.advance(3600);
    EXPECT_FALSE(fs::exists(directory / "previous.json"));
    auto report = platform::parseJson(store->reportData().value()).value();
    EXPECT_FALSE(report.contains("previousUnclean"));
    EXPECT_FALSE(report.contains("systemCrash"));
}

TEST_F(CrashDiagnosticsStoreTest, TheReportPairsTheNewestMatchingSystemCrashReport) {
    fs::create_directories(crashes);
    auto report = [&](int pid, std::string_view exception) {
        Json header = {{"bug_type", "309"}, {"bundleID", "com.marlet"}};
        Json body = {{"procName", "Marlet"},
                     {"bundleInfo", {{"CFBundleIdentifier", "com.marlet"}}},
                     {"pid", pid},
                     {"captureTime", "2026-05-01T10:00:00Z"},
                     {"exception", {{"type", exception}, {"signal", "SIGABRT"}}}};
        return header.dump() + "\n" + body.dump();
    };
    // Captured five seconds before the previous run's last update: inside its window.
    clock.setNow(platform::Date::fromUnix(1777629600 + 15));
    writeRecord("current.json", uncleanRecord(10));
    auto store = makeStore();
    store->setEnabled(true);
    clock.runUntilIdle();
    auto write = [&](const std::string& name, const std::string& text) {
        ASSERT_TRUE(Files::writeAtomically(crashes / name, text));
    };
    for (int i = 0; i < 12; ++i) {
        write("Marlet-2026-05-01-" + std::to_string(10 + i) + ".ips", report(999, "EXC_CRASH"));
    }
    write("Marlet-2026-05-01-00.ips", report(77, "EXC_BAD_ACCESS")); // not among the ten newest
    write("Marlet-2026-05-01-15.ips.bak", report(77, "EXC_GUARD"));
    write("Other-2026-05-01-99.ips", report(77, "EXC_GUARD"));
    Json json = platform::parseJson(store->reportData().value()).value();
    EXPECT_FALSE(json.contains("systemCrash"));
    write("Marlet-2026-05-01-20.ips", report(77, "EXC_BAD_INSTRUCTION"));
    json = platform::parseJson(store->reportData().value()).value();
    EXPECT_EQ(json["systemCrash"]["exception"], "EXC_BAD_INSTRUCTION");
    EXPECT_EQ(json["previousUnclean"]["cleanShutdown"], false);
}

// Another copy of the app (the one a relaunch replaces, still ending) writes current.json after this
// run read it: its record is kept as the previous run's before this run's goes in its place, unless
// it ended cleanly after all. A current.json being written at a launch is read once its writer is
// done, not set aside half-made.
TEST_F(CrashDiagnosticsStoreTest, AnotherCopysRecordIsKeptAndOneBeingWrittenIsReadWhole) {
    const fs::path current = directory / "current.json";
    auto store = makeStore(100);
    store->setEnabled(true);
    clock.runUntilIdle();
    testing::ForeignWriter writer;
    const Json other = uncleanRecord(1);
    ASSERT_TRUE(writer.replace(current, other.dump()));
    store->record(Event::tapActivated);
    clock.advance(1);
    EXPECT_EQ(record("previous.json")["pid"], 77);
    EXPECT_EQ(record("current.json")["pid"], 100);
    EXPECT_THAT(logLinesStarting("crash records:"),
                ::testing::ElementsAre(
                    "crash records: another copy's record was in current.json — kept as the previous run's"));

    Json ended = other;
    ended["updatedAt"] = clock.now().sinceReference;
    ended["session"]["cleanShutdown"] = true;
    ASSERT_TRUE(writer.replace(current, ended.dump()));
    store->record(Event::tapRemoved);
    clock.advance(1);
    EXPECT_FALSE(fs::exists(directory / "previous.json")) << "it ended cleanly after all";
    EXPECT_EQ(record("current.json")["pid"], 100);

    store.reset();
    Json before = uncleanRecord(1);
    before["pid"] = 55;
    const std::string text = before.dump();
    ASSERT_TRUE(writer.hold(current) && writer.writeHeld(text.substr(0, text.size() / 2)));
    auto next = makeStore(200);
    next->setEnabled(true);
    clock.runUntilIdle();
    ASSERT_TRUE(writer.writeHeld(text.substr(text.size() / 2)) && writer.closeHeld());
    clock.advance(platform::SettledRead::quiet);
    EXPECT_EQ(record("previous.json")["pid"], 55);
    EXPECT_EQ(record("current.json")["pid"], 200);
    EXPECT_THAT(logLinesStarting("crash records: current.json damaged"), ::testing::IsEmpty());
}

} // namespace
} // namespace marlet
