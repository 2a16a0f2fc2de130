/*
 * Checks the updater singleton end to end: the channel it reads from the defaults, its refusals to
 * start, and what its delegate calls leave behind. The fixture installs bundle info that is
 * complete enough to start. A test that wants a refusal alters an entry and hands the info to the
 * bundle again before calling start(). Outcomes are read back through the defaults, the log counts
 * and the addresses the workspace opened. Steps within a test build on each other, so their order
 * matters.
 */
#include "models/Updater.hpp"

#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::Json;
using platform::update::UpdateFramework;

class UpdaterTest : public testing::InstalledAppTest {
protected:
    // The last test starts the framework with these entries unchanged, so a refusal in the other
    // tests comes from the entry they altered. The public key is generated afresh for each
    // fixture.
    Json info{{"CFBundleIdentifier", "com.marlet"},
              {"CFBundleShortVersionString", "1.2"},
              {"MarletBuildChannel", "release"},
              {"downloadPageAddress", "https://marlet.test/download"},
              {std::string(UpdateFramework::feedAddressKey), "https://marlet.test/feed.json"},
              {std::string(UpdateFramework::publicKeyKey),
               platform::Crypto::base64Encode(platform::Crypto::ed25519GenerateKey().publicKey)}};

    UpdaterTest() { bundle.setInfo(info); }
    static platform::Defaults& defaults() { return platform::Defaults::standard(); }
};

TEST_F(UpdaterTest, TheChannelReadsAsStableUnlessBetaIsStoredExactly) {
    struct Case {
        std::optional<std::string> stored;
        UpdateChannel channel;
        std::set<std::string> allowed;
    };
    // The case with nothing stored must come first, because the loop writes the key but does not
    // clear it between cases. "Beta" shows that the match is case-sensitive, and an unknown name
    // falls back to stable with an empty allowed set.
    const Case cases[] = {
        {std::nullopt, UpdateChannel::stable, {}}, {"stable", UpdateChannel::stable, {}},
        {"beta", UpdateChannel::beta, {"beta"}},   {"Beta", UpdateChannel::stable, {}},
        {"nightly", UpdateChannel::stable, {}},
    };
    for (const auto& c : cases) {
        if (c.stored) {
            ASSERT_TRUE(defaults().set(UpdateChannels::key, *c.stored));
        }
        EXPECT_EQ(UpdateChannels::current(), c.channel) << c.stored.value_or("none");
        EXPECT_EQ(Updater::shared().allowedChannels(), c.allowed) << c.stored.value_or("none");
    }
    UpdateChannels::store(UpdateChannel::beta);
    EXPECT_EQ(defaults().string(UpdateChannels::key), "beta");
}

TEST_F(UpdaterTest, ADeveloperBuildNeverStartsAndSendsThePersonToTheDownloadPage) {
    info["MarletBuildChannel"] = "developer";
    bundle.setInfo(info);
    EXPECT_FALSE(Updater::shared().start());
    // A developer build declines without any updater line, unlike the framework refusals in the
    // next test, which are logged.
    EXPECT_TRUE(logLinesStarting("updater:").empty());
    EXPECT_FALSE(Updater::shared().isAvailable());
    Updater::shared().checkOrOpenDownloadPage();
    EXPECT_THAT(desktop.workspace().openedURLs(), ::testing::ElementsAre("https://marlet.test/download"));
}

TEST_F(UpdaterTest, WithoutAFeedOrAUsableKeyTheFrameworkRefusesAndNothingRuns) {
    struct Case {
        std::string_view key;
        Json value;
        int code;
    };
    // A null value means the entry is removed. A missing feed, a plain http feed and a missing key
    // share code 10, while a key that is present but unusable gives 11.
    const Case cases[] = {
        {UpdateFramework::feedAddressKey, nullptr, 10},
        {UpdateFramework::feedAddressKey, "http://marlet.test/feed.json", 10},
        {UpdateFramework::publicKeyKey, nullptr, 10},
        {UpdateFramework::publicKeyKey, "c2hvcnQ=", 11},
    };
    for (const auto& c : cases) {
        Json refused = info;
        if (c.value.is_null()) {
            refused.erase(std::string(c.key));
        } else {
            refused[std::string(c.key)] = c.value;
        }
        bundle.setInfo(refused);
        const auto line = "updater: the update framework did not start (MarletUpdateErrorDomain " +
                          std::to_string(c.code) + ")";
        // Three cases produce the same line, so the count is compared with the one taken just
        // before. In the third case it goes from 2 to 3, which shows that this start logged once.
        const auto before = logCount(line);
        EXPECT_FALSE(Updater::shared().start());
        EXPECT_EQ(logCount(line), before + 1) << c.key;
        EXPECT_FALSE(Updater::shared().updateInProgress());
        Updater::shared().checkOrOpenDownloadPage();
        // A refused release build does not fall back to the download page as a developer build
        // does.
        EXPECT_TRUE(desktop.workspace().openedURLs().empty());
    }
}

TEST_F(UpdaterTest, TheStartedFrameworkLogsItsChannelAndTheDelegateKeepsTheFoundVersion) {
    // Both settings must be stored before start(), since the line it logs reports them.
    UpdateChannels::store(UpdateChannel::beta);
    UpdateCheck::setAutomatic(false);
    ASSERT_TRUE(Updater::shared().start());
    EXPECT_EQ(logCount("updater: the update framework started, channel beta, automatic off"), 1);
    platform::update::FeedItem item;
    item.displayVersion = "1.4-beta";
    item.channel = "beta";
    Updater::shared().didFindValidUpdate(item);
    EXPECT_EQ(defaults().string(UpdateCheck::latestVersionKey), "1.4-beta");
    EXPECT_EQ(logCount("updater: found 1.4-beta (beta)"), 1);
    // An empty version is still stored, as an empty string, and an item without a channel is
    // logged as stable. The two spaces in the expected line surround the empty version.
    item.displayVersion = "";
    item.channel.reset();
    Updater::shared().didFindValidUpdate(item);
    EXPECT_EQ(defaults().string(UpdateCheck::latestVersionKey), "");
    EXPECT_EQ(logCount("updater: found  (stable)"), 1);
    Updater::shared().didNotFindUpdate();
    // Finding no update removes the stored version, so the read yields no value rather than the
    // empty string left by the step above.
    EXPECT_FALSE(defaults().string(UpdateCheck::latestVersionKey));
    EXPECT_EQ(logCount("updater: up to date"), 1);
    Updater::shared().didAbort({"MarletUpdateErrorDomain", 2001, ""});
    EXPECT_EQ(logCount("updater: aborted (MarletUpdateErrorDomain 2001)"), 1);

    std::vector<std::string> exits;
    Updater::shared().noteServiceExit = [&](std::string_view reason) { exits.emplace_back(reason); };
    Updater::shared().willRelaunchApplication();
    // One relaunch gives one call; the reason's text is left unchecked.
    EXPECT_EQ(exits.size(), 1);
}

} // namespace
} // namespace marlet
