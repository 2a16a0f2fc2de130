// What each call of a store asks of the file system, counted as its calls reach the C library.
#include "audio/AudioDuckingLeaseStore.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "shell/AppDelegate.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/filecalls/FileCalls.hpp"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <iterator>
#include <map>
#include <memory>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Defaults;
using platform::SecretStore;
using testing::FileCallCounts;

class StoreFileCallsTest : public testing::AppTest {
protected:
    static constexpr std::string_view domain = "com.example.calls";
    const SecretStore::Query session{"com.marlet.supabase-auth", "session-v1"};

    Defaults settings() { return Defaults::suite(domain).value(); }
    fs::path settingsFile() const {
        return platform::DefaultsStore::current().folder() / (std::string(domain) + ".json");
    }
    // A launch: the settings and the keychain read nothing of their files yet.
    void relaunch() {
        platform.install(std::make_shared<platform::DefaultsStore>());
        secrets_.reset();
    }
    SecretStore& secrets() {
        if (!secrets_) {
            secrets_ =
                std::make_unique<SecretStore>(home() / "Library" / "Keychains" / "marlet-secrets.json");
        }
        return *secrets_;
    }

    std::shared_ptr<MonthlyStatsStore> stats =
        MonthlyStatsStore::create(home() / "Support" / "monthly-stats.json");
    const MeetingStore::Folder meeting{MeetingStore::rootPath() / "2026-03-05 14-07"};
    std::unique_ptr<SecretStore> secrets_;
    testing::ForeignWriter writer;
};

// Each call of a store over files as they are after a run, on the main thread: a read opens its file
// once and writes nothing, a setting set to what it holds or a record made in memory touches no file,
// and a save writes its file once, with two flushes to disk and one rename (the last good copy written
// beside it from memory, unflushed), reading it first only when its status says another program
// changed it. A change held while another program writes the file reads the last good copy too and
// writes the held changes once instead. A setting's change does all of that on the settings' writer
// and none of it on the main thread; a domain the main thread had not read yet, its own or another
// application's, is read on the settings' reader while the main thread waits; changes that wait
// together for the writer are written once. The keychain's items, the statistics, a meeting's record
// and the ducking lease are read and written on their own queues while the main thread waits.
TEST_F(StoreFileCallsTest, AReadWritesNothingAndASaveWritesOnce) {
    ASSERT_TRUE(settings().set("a", 1));
    ASSERT_TRUE(settings().set("a", 2)); // the last good copy too
    ASSERT_TRUE(settings().flush());
    ASSERT_EQ(secrets().add(session, {"the session"}), SecretStore::success);
    stats->addQuickAction(clock.now());
    stats->write();
    ASSERT_TRUE(MeetingStore::ensureRoot());
    ASSERT_TRUE(platform::Files::createPrivateFolder(meeting.url));
    MeetingStore::writeMeta(MeetingStore::Meta::fresh(clock.now(), std::nullopt), meeting);
    ASSERT_TRUE(platform::Files::writeAtomically(
        platform::DefaultsStore::current().folder() / "com.other.app.json", R"({"theirs": 1})"));

    const FileCallCounts none{};
    const FileCallCounts oneRead{1, 0, 0, 0, 0, 0};
    const FileCallCounts save{0, 2, 2, 1, 0, 0};
    // The threads the stores' file work runs on when the main thread asks.
    const std::string writer = "com.marlet.defaults.writer", reader = "com.marlet.defaults.reader",
                      statsQueue = std::string(MonthlyStatsStore::ioQueueLabel),
                      leaseQueue = "com.marlet.audio-ducking.lease", secretsQueue = "com.marlet.secrets",
                      recordsQueue = "com.marlet.meetings.records.main";
    const AudioDuckingLeaseStore lease = AudioDuckingLeaseStore::standard();
    const AudioDuckingLease ducked{.deviceUID = "speakers",
                                   .before = 0.62f,
                                   .requested = 0.2f,
                                   .applied = 0.2f,
                                   .createdAt = 100,
                                   .updatedAt = 100,
                                   .phase = AudioDuckingLease::Phase::applied};
    using Elsewhere = std::map<std::string, FileCallCounts>;
    struct Row {
        const char* name;
        std::function<void()> before;
        std::function<void()> call;
        FileCallCounts expected; // on the main thread
        Elsewhere elsewhere{};   // on the stores' threads that made any
    } rows[] = {
        {"a setting read at a launch",
         [&] { relaunch(); },
         [&] { (void)settings().integer("a"); },
         none,
         {{reader, oneRead}}},
        {"a setting read again", [] {}, [&] { (void)settings().integer("a"); }, none},
        {"the settings read whole, as their file holds them now", [] {},
         [&] { (void)settings().persistentDomain(domain); }, none},
        {"a setting set to what it holds", [] {}, [&] { (void)settings().set("a", 2); }, none},
        {"a changed setting saved", [] {}, [&] { (void)settings().set("a", 3); }, none, {{writer, save}}},
        {"a setting removed", [] {}, [&] { (void)settings().remove("a"); }, none, {{writer, save}}},
        {"a setting saved over another program's version",
         [&] { ASSERT_TRUE(this->writer.write(settingsFile(), R"({"theirs": 1})")); },
         [&] { (void)settings().set("a", 5); },
         none,
         {{writer, {1, 2, 2, 1, 0, 0}}}},
        {"a setting changed at a launch, before any read of it",
         [&] { relaunch(); },
         [&] { (void)settings().set("a", 6); },
         none,
         {{writer, save}, {reader, oneRead}}},
        {"a burst of changes while another process writes in the folder",
         [] {},
         [&] {
             auto turn = platform::FileLock::exclusive(settingsFile().parent_path());
             for (int value = 0; value < 40; ++value) {
                 (void)settings().set("a", value);
                 (void)settings().set("b" + std::to_string(value % 4), value);
             }
         },
         none,
         {{writer, save}}},
        {"a setting's change held while another program writes the file",
         [&] {
             ASSERT_TRUE(
                 this->writer.empty(platform::DefaultsStore::current().folder() / "com.example.calls.json"));
         },
         [&] { (void)settings().set("a", 4); },
         none,
         {{writer, {2, 1, 2, 1, 0, 0}}}},
        {"another application's domain read",
         [] {},
         [&] { (void)Defaults::foreign("com.other.app").value().persistentDomain("com.other.app"); },
         none,
         {{reader, oneRead}}},
        {"another application's key read again", [] {},
         [&] { (void)Defaults::foreign("com.other.app").value().integer("theirs"); }, none},
        {"an item read at a launch",
         [&] { relaunch(); },
         [&] { (void)secrets().copy(session, SecretStore::Interaction::notAllowed); },
         none,
         {{secretsQueue, oneRead}}},
        {"an item saved",
         [] {},
         [&] { (void)secrets().update(session, "the next session"); },
         none,
         {{secretsQueue, save}}},
        {"a sign-out", [] {}, [&] { (void)secrets().remove(session); }, none, {{secretsQueue, save}}},
        {"a statistics record made", [] {}, [&] { stats->addQuickAction(clock.now()); }, none},
        {"the statistics written", [] {}, [&] { stats->write(); }, none, {{statsQueue, save}}},
        {"a meeting's record read",
         [] {},
         [&] { (void)MeetingStore::readMeta(meeting); },
         none,
         {{recordsQueue, oneRead}}},
        {"a meeting's record written",
         [] {},
         [&] { MeetingStore::writeMeta(MeetingStore::Meta::fresh(clock.now(), "zoom.us"), meeting); },
         none,
         {{recordsQueue, {0, 2, 2, 1, 0, 0}}}},
        {"a meeting's record changed from the window",
         [] {},
         [&] {
             ASSERT_TRUE(MeetingStore::updateMeta(meeting,
                                                  [](MeetingStore::Meta& meta) { meta.title = "Planning"; }));
         },
         none,
         {{recordsQueue, {1, 2, 2, 1, 0, 0}}}},
        {"a list read at a launch with elements that are not text: the writer keeps the file's copy",
         [&] {
             ASSERT_TRUE(
                 this->writer.write(platform::DefaultsStore::current().folder() / "com.example.list.json",
                                    R"({"list": ["kept", 2]})"));
             relaunch();
         },
         [&] { (void)Defaults::suite("com.example.list").value().stringArray("list"); },
         none,
         {{writer, {1, 1, 0, 0, 0, 0}}, {reader, oneRead}}},
        // The lease is written whole and flushed (its temporary file opened again for that), with its
        // folder, before the volume moves.
        {"the ducking lease written",
         [] {},
         [&] { ASSERT_TRUE(lease.write(ducked)); },
         none,
         {{leaseQueue, {1, 1, 2, 1, 0, 0}}}},
        {"the ducking lease read",
         [] {},
         [&] { ASSERT_EQ(lease.read().kind, AudioDuckingLeaseRead::Kind::value); },
         none,
         {{leaseQueue, oneRead}}},
        {"the ducking lease removed",
         [] {},
         [&] { lease.remove(); },
         none,
         {{leaseQueue, {0, 0, 0, 0, 0, 1}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        FileCallCounts counted;
        Elsewhere elsewhere;
        {
            testing::FileCalls calls;
            row.call();
            (void)platform::DefaultsStore::current().flush(); // the main thread waits, and reads nothing
            counted = calls.counts();
            for (const auto& thread : {writer, reader, statsQueue, leaseQueue, secretsQueue, recordsQueue}) {
                if (auto made = calls.elsewhere()[thread]; made != none) {
                    elsewhere.emplace(thread, made);
                }
            }
        }
        EXPECT_EQ(counted, row.expected);
        EXPECT_EQ(elsewhere, row.elsewhere);
    }
}

// Runs of the installed app one after another in one home.
class StoreFilesAtTheLaunchAndQuitTest : public testing::AppRunsTest {
protected:
    StoreFilesAtTheLaunchAndQuitTest() : AppRunsTest(true) {}

    void launchApp() {
        marlet::testing::finishFirstRun();
        AppDelegate::shared().setArguments({"Marlet"});
        AppDelegate::shared().finishLaunching();
        run->clock.runUntilIdle();
    }
};

// The app's own launch and quit over the files a run before left (a ducking lease among them), a
// change of the settings and a statistics record between them: the main thread opens none of the stores'
// files and flushes nothing to disk, and what the run changed is in the files once the quit returns.
TEST_F(StoreFilesAtTheLaunchAndQuitTest, TheMainThreadOpensNoStoresFile) {
    relaunch(platform::Date{800000000.0});
    launchApp();
    ASSERT_TRUE(Defaults::standard().set("marlet.kept", 1));
    MonthlyStatsStore::shared().addQuickAction(run->clock.now());
    AppDelegate::shared().terminate();
    // And a ducking lease, as a run that crashed while it held the volume down leaves it.
    ASSERT_TRUE(AudioDuckingLeaseStore::standard().write({.deviceUID = "speakers",
                                                          .before = 0.62f,
                                                          .requested = 0.2f,
                                                          .applied = 0.2f,
                                                          .createdAt = 800000050,
                                                          .updatedAt = 800000050,
                                                          .phase = AudioDuckingLease::Phase::applied}));

    relaunch(platform::Date{800000100.0});
    std::vector<std::string> opened;
    FileCallCounts counted;
    {
        testing::FileCalls calls;
        launchApp();
        ASSERT_EQ(Defaults::standard().integer("marlet.kept"), 1);
        ASSERT_TRUE(Defaults::standard().set("marlet.kept", 2));
        MonthlyStatsStore::shared().addQuickAction(run->clock.now());
        AppDelegate::shared().terminate();
        opened = calls.opened();
        counted = calls.counts();
    }
    // Every store keeps JSON (the settings, the keychain, the statistics, a meeting's record, the
    // crash records, and their copies and temporary files); the bundle's Info.json is no store's.
    std::vector<std::string> stores;
    std::ranges::copy_if(opened, std::back_inserter(stores), [](const std::string& name) {
        const std::string file = fs::path(name).filename().string();
        return file.find(".json") != std::string::npos && file != "Info.json";
    });
    EXPECT_THAT(stores, ::testing::IsEmpty());
    EXPECT_EQ(counted.fsyncs, 0);

    relaunch(platform::Date{800000200.0});
    EXPECT_EQ(Defaults::standard().integer("marlet.kept"), 2);
    const auto today = MonthlyStatsStore::shared().snapshot(run->clock.now(), run->clock.now());
    EXPECT_EQ(today.record.quickActions, 2);
}

} // namespace
} // namespace marlet
