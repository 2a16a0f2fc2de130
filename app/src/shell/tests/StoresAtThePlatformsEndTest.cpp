// Every store of the person's whose file another program holds open when the platform ends, in a
// copy of the app of its own: nothing is written over the file, and what the person did is there at
// the next launch once the file settles.
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::SecretStore;
using platform::SettledRead;

constexpr std::string_view domain = "com.example.end";
const SecretStore::Query session{"com.marlet.supabase-auth", "session-v1"};

fs::path meetingFolder() {
    return MeetingStore::rootPath() / "2026-03-05 14-07";
}

// The four files, as the copy in whose process this runs finds them.
std::vector<fs::path> storeFiles() {
    return {platform::DefaultsStore::current().folder() / (std::string(domain) + ".json"),
            SecretStore::shared().file(), MonthlyStatsStore::shared().url(),
            meetingFolder() / MeetingStore::metaFileName};
}

platform::ManualClock& clockOfThisRun() {
    return static_cast<platform::ManualClock&>(platform::Platform::current().clock());
}

// A copy of the app that changes each store while another program holds its file open half written,
// and ends while that program goes on: each change is held, the meeting's record waits for its file
// on the records queue, and the last statistics record is made after the last write, so that only
// the answer at the end keeps it. Exits 0, or with the number of the step that went otherwise.
[[maybe_unused]] const bool changesThenTheEnd = testing::registerChildBody(
    "changes while every store's file is held open, then the end", [](const auto&) {
        auto& clock = clockOfThisRun();
        const auto files = storeFiles();
        const auto held = [&](std::size_t store) {
            return platform::Files::exists(SettledRead::heldChangesOf(files[store]));
        };
        auto settings = platform::Defaults::suite(domain).value();
        (void)settings.set("mine", 1);
        // Made on the main thread, the change is written by the settings' writer: its flush says held.
        auto saved = settings.flush();
        if (saved || saved.error().kind != platform::DefaultsError::Kind::held || !held(0)) {
            return 1;
        }
        if (SecretStore::shared().update(session, "mine") != SecretStore::held || !held(1)) {
            return 2;
        }
        auto& stats = MonthlyStatsStore::shared();
        stats.addQuickAction(clock.now());
        stats.write();
        if (!held(2)) {
            return 3;
        }
        if (!MeetingStore::updateMeta(MeetingStore::Folder{meetingFolder()},
                                      [](MeetingStore::Meta& meta) { meta.title = "mine"; }) ||
            !testing::runMainUntil([&] { return held(3); })) {
            return 4;
        }
        clock.advance(3 * SettledRead::quiet);
        stats.addQuickAction(clock.now());
        return 0;
    });

// The next launch, once the other program is done: reads every store, and lays the meeting's held
// change into its record. Exits 0, or with the number of the store that lost the change.
[[maybe_unused]] const bool nextLaunch = testing::registerChildBody("the next launch", [](const auto&) {
    auto& clock = clockOfThisRun();
    auto settings = platform::Defaults::suite(domain).value();
    if (settings.integer("mine") != 1 || settings.integer("before") != 1) {
        return 1;
    }
    if (SecretStore::shared().copy(session, SecretStore::Interaction::notAllowed).data != "mine") {
        return 2;
    }
    auto& stats = MonthlyStatsStore::shared();
    clock.advance(MonthlyStatsStore::flushDelay);
    if (stats.snapshot(clock.now(), clock.now()).record.quickActions != 3) {
        return 3;
    }
    const MeetingStore::Folder meeting{meetingFolder()};
    const fs::path held = SettledRead::heldChangesOf(meeting.url / MeetingStore::metaFileName);
    if (MeetingStore::readMeta(meeting)->title != "mine" ||
        !MeetingStore::updateMeta(meeting, [](MeetingStore::Meta&) {}) ||
        !testing::runMainUntil([&] { return !platform::Files::exists(held); })) {
        return 4;
    }
    return 0;
});

class StoresAtThePlatformsEndTest : public testing::AppTest {};

// Each store waiting for its file at the platform's end is answered there: it writes nothing over the
// file another program still holds open and sets nothing aside, its change (a setting, the session,
// two statistics records, a meeting's title) stays held beside the file, and the next launch, after
// that program wrote the file back whole, finds every change in it.
TEST_F(StoresAtThePlatformsEndTest,
       AStoreWaitingAtTheEndWritesNothingAndItsChangeIsInTheFileAtTheNextLaunch) {
    {
        auto settings = platform::Defaults::suite(domain).value();
        ASSERT_TRUE(settings.set("before", 1));
        ASSERT_TRUE(settings.flush()); // in its file before another program holds that open
    }
    ASSERT_EQ(SecretStore::shared().add(session, {"before"}), SecretStore::success);
    MonthlyStatsStore::shared().addQuickAction(clock.now());
    MonthlyStatsStore::shared().write();
    ASSERT_TRUE(MeetingStore::ensureRoot());
    ASSERT_TRUE(platform::Files::createPrivateFolder(meetingFolder()));
    MeetingStore::writeMeta(MeetingStore::Meta::fresh(clock.now(), std::nullopt),
                            MeetingStore::Folder{meetingFolder()});

    const auto files = storeFiles();
    std::vector<std::unique_ptr<testing::ForeignWriter>> writers;
    std::vector<std::string> before;
    // What is beside each file under a name of its own (held, last good, set aside).
    const auto listing = [&] {
        std::vector<std::vector<std::string>> names(files.size());
        for (std::size_t store = 0; store < files.size(); ++store) {
            for (auto& name :
                 platform::Files::list(files[store].parent_path()).value_or(std::vector<std::string>{})) {
                if (name.starts_with(files[store].stem().string())) {
                    names[store].push_back(std::move(name));
                }
            }
            std::ranges::sort(names[store]);
        }
        return names;
    };
    for (const auto& file : files) {
        before.push_back(testing::readBack(file).value());
        writers.push_back(std::make_unique<testing::ForeignWriter>());
        ASSERT_TRUE(writers.back()->hold(file) && writers.back()->writeHeld(before.back().substr(0, 9)))
            << file;
    }
    const auto listed = listing();

    EXPECT_TRUE(testing::exitedWith(
        testing::endOfChild("changes while every store's file is held open, then the end"), 0));
    auto after = listing();
    for (std::size_t store = 0; store < files.size(); ++store) {
        SCOPED_TRACE(files[store]);
        EXPECT_EQ(testing::readBack(files[store]).value(), before[store].substr(0, 9))
            << "nothing written over it";
        const auto heldName = SettledRead::heldChangesOf(files[store]).filename().string();
        EXPECT_TRUE(std::ranges::find(after[store], heldName) != after[store].end());
        std::erase(after[store], heldName);
        EXPECT_EQ(after[store], listed[store]) << "nothing else beside it, nothing set aside";
    }

    for (std::size_t store = 0; store < files.size(); ++store) {
        ASSERT_TRUE(writers[store]->writeHeld(before[store].substr(9)) && writers[store]->closeHeld());
    }
    EXPECT_TRUE(testing::exitedWith(testing::endOfChild("the next launch"), 0));
    for (const auto& file : files) {
        EXPECT_FALSE(platform::Files::exists(SettledRead::heldChangesOf(file))) << file;
    }
    auto json = [](const fs::path& file) {
        return platform::parseJson(testing::readBack(file).value_or("")).value_or(platform::Json());
    };
    EXPECT_EQ(json(files[0])["mine"], 1);
    EXPECT_EQ(SecretStore(files[1]).copy(session, SecretStore::Interaction::notAllowed).data, "mine");
    EXPECT_EQ(MonthlyStatsStore::create(files[2])->snapshot(clock.now(), clock.now()).record.quickActions, 3);
    EXPECT_EQ(json(files[3])["title"], "mine");
}

} // namespace
} // namespace marlet
