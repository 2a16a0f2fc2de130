// The main thread's calls of every store while another program holds the store's file open in the
// middle of its write, watched by the stall watch.
#include "diagnostics/MainStallWatch.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ForeignWriter.hpp"

#include <algorithm>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::SecretStore;

constexpr double frame = 1.0 / 60;

class StoresOnTheMainThreadTest : public testing::AppTest {
protected:
    void startStallWatch() {
        MainStallWatch::start({.frontmostName = [] { return std::string("TextEdit"); },
                               .busiestProcesses = [] { return std::optional<std::string>(); },
                               .sampleStacks = [](const fs::path&) { return std::optional<std::string>(); },
                               .samplerTool = "sampler"});
    }
    // Runs `call` as the main loop's work of the next frame; the clock time it took.
    double onTheMainThread(const std::function<void()>& call) {
        double took = -1;
        platform::DispatchQueue::main().async([&] {
            const double start = clock.uptime();
            call();
            took = clock.uptime() - start;
        });
        clock.advance(frame);
        return took;
    }
};

// A settings domain, the stored session, the statistics and a meeting's record, each held open by
// another program with half a file in it, for several seconds of the clock: every read and write of
// them on the main thread returns within the frame it ran in, and the stall watch sees no stall.
// Once the writers are done, the person's last changes are in every file.
TEST_F(StoresOnTheMainThreadTest, NoCallOfAStoreWaitsWhileAnotherProgramHoldsItsFile) {
    platform::Defaults& defaults = platform::Defaults::standard();
    ASSERT_TRUE(defaults.set("kept", 1));
    ASSERT_TRUE(defaults.flush());
    SecretStore& secrets = SecretStore::shared();
    const SecretStore::Query session{"com.marlet.supabase-auth", "session-v1"};
    ASSERT_EQ(secrets.add(session, {"0"}), SecretStore::success);
    auto stats = MonthlyStatsStore::create(home() / "Support" / "monthly-stats.json");
    stats->addQuickAction(clock.now());
    stats->write();
    ASSERT_TRUE(MeetingStore::ensureRoot());
    const MeetingStore::Folder meeting{MeetingStore::rootPath() / "2026-03-05 14-07"};
    ASSERT_TRUE(platform::Files::createPrivateFolder(meeting.url));
    MeetingStore::writeMeta(MeetingStore::Meta::fresh(clock.now(), std::nullopt), meeting);

    const fs::path files[] = {platform::DefaultsStore::current().folder() / (defaults.domain() + ".json"),
                              secrets.file(), stats->url(), meeting.url / "meta.json"};
    std::vector<std::unique_ptr<testing::ForeignWriter>> writers;
    for (const auto& file : files) {
        writers.push_back(std::make_unique<testing::ForeignWriter>());
        ASSERT_TRUE(writers.back()->hold(file) && writers.back()->writeHeld("{\"half\": ")) << file;
    }
    startStallWatch();

    double longest = 0;
    int round = 0;
    for (double start = clock.uptime(); clock.uptime() - start < 3 * platform::SettledRead::quiet; ++round) {
        longest = std::max({longest, onTheMainThread([&] {
                                (void)defaults.integer("kept");
                                (void)defaults.set("round", round);
                            }),
                            onTheMainThread([&] {
                                (void)secrets.copy(session, SecretStore::Interaction::notAllowed);
                                (void)secrets.update(session, std::to_string(round));
                            }),
                            onTheMainThread([&] {
                                (void)stats->snapshot(clock.now(), clock.now());
                                stats->addQuickAction(clock.now());
                                stats->write();
                            }),
                            onTheMainThread([&] {
                                (void)MeetingStore::readMeta(meeting);
                                (void)MeetingStore::updateMeta(meeting, [&](MeetingStore::Meta& meta) {
                                    meta.title = std::to_string(round);
                                });
                            })});
    }
    EXPECT_LT(longest, frame);
    EXPECT_THAT(logLines(), ::testing::Not(::testing::Contains(::testing::HasSubstr("main thread stalled"))));
    EXPECT_EQ(defaults.integer("kept"), 1) << "what the store held answers meanwhile";

    for (auto& writer : writers) {
        ASSERT_TRUE(writer->writeHeld("1}") && writer->closeHeld());
    }
    clock.advance(4 * platform::SettledRead::quiet);
    const int last = round - 1;
    auto json = [](const fs::path& file) {
        return platform::parseJson(platform::Files::read(file, 1 << 20).value_or(""))
            .value_or(platform::Json());
    };
    EXPECT_EQ(json(files[0])["round"], last);
    EXPECT_EQ(json(files[0])["half"], 1) << "the other program's write is the base";
    EXPECT_EQ(secrets.copy(session, SecretStore::Interaction::notAllowed).data, std::to_string(last));
    EXPECT_EQ(json(files[2])["half"], nullptr) << "no month of statistics: set aside";
    EXPECT_EQ(MeetingStore::readMeta(meeting)->title, std::to_string(last));
}

} // namespace
} // namespace marlet
