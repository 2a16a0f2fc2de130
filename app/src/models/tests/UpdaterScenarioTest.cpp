#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "models/Updater.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Http.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/DownloadStandIn.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TarFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

#ifdef DOWNLOAD_SERVER_PATH
namespace fs = std::filesystem;
using platform::Crypto;
using platform::Json;
using platform::update::UpdateFramework;

// The installed bundle 1.2 updating itself from the stand-in vendor site over TLS.
class UpdaterScenarioTest : public testing::InstalledAppTest {
protected:
    testing::DownloadStandIn site{DOWNLOAD_SERVER_PATH, home() / "site", "marlet.test"};
    Crypto::Ed25519KeyPair key = Crypto::ed25519GenerateKey();
    std::vector<fs::path> relaunched;
    std::string installedInfo;

    UpdaterScenarioTest() {
        platform::Http::shared().addConnectTo({"marlet.test", 443, "127.0.0.1", site.port()});
        platform::Http::shared().addTrustedCertificate(site.certificate().certificatePem);
        bundle.setInfo({{"CFBundleIdentifier", "com.marlet"},
                        {"CFBundleShortVersionString", "1.2"},
                        {"MarletBuildChannel", "release"},
                        {"vendorSiteName", "marlet.test"},
                        {"downloadPageAddress", "https://marlet.test/download"},
                        {std::string(UpdateFramework::feedAddressKey), "https://marlet.test/feed.json"},
                        {std::string(UpdateFramework::publicKeyKey), Crypto::base64Encode(key.publicKey)}});
        installedInfo = testing::readBack(bundle.path() / "Contents/Info.json").value_or("");
        Updater::shared().relaunch = [this](const fs::path& path) {
            relaunched.push_back(path);
            return true;
        };
    }

    // Serves the archive of `version` and answers its feed item.
    Json publish(const std::string& version, std::optional<std::string> channel,
                 std::vector<testing::TarEntry> entries = {}) {
        const auto archive = home() / ("Marlet-" + version + ".tar");
        testing::writeTar(archive, entries.empty() ? testing::bundleEntries(version) : entries);
        const auto bytes = testing::readBack(archive).value_or("");
        site.serve("/Marlet-" + version + ".tar", bytes);
        Json item{
            {"version", version},
            {"displayVersion", version},
            {"url", "https://marlet.test/Marlet-" + version + ".tar"},
            {"length", bytes.size()},
            {"sha256", Crypto::sha256Hex(bytes)},
            {"signature", Crypto::base64Encode(*Crypto::ed25519Sign(key.privateKey, Crypto::sha256(bytes)))},
            {"description", "- One\n- Two\n- Three\n- Four\n- Five"},
            {"descriptionFormat", "markdown"}};
        if (channel) {
            item["channel"] = *channel;
        }
        return item;
    }
    void serveFeed(const Json& items, std::optional<std::string> signingKey = std::nullopt) {
        const auto body = platform::dumpJson(Json{{"items", items}});
        site.serve("/feed.json", body);
        site.serve("/feed.json.sig",
                   Crypto::base64Encode(*Crypto::ed25519Sign(signingKey.value_or(key.privateKey), body)));
    }
    MarletUpdateDriver& driver() { return *Updater::shared().driver(); }
    bool shows(const std::string& text) {
        auto panel = driver().windows().panel();
        return panel && driver().windows().isVisible() && panel->host().findText(text) != nullptr;
    }
    bool waitFor(const std::string& text) {
        return testing::runMainUntil([&] { return shows(text); }, 20);
    }
    void answer(const std::string& action) { driver().windows().panel()->choose(action); }
};

TEST_F(UpdaterScenarioTest, TheStableChannelInstallsTheNewestReleaseAndRelaunches) {
    ASSERT_GT(site.port(), 0) << site.program().standardError();
    serveFeed(Json::array({publish("1.3", std::nullopt), publish("1.4-beta", "beta")}));
    ASSERT_TRUE(Updater::shared().start());
    Updater::shared().checkForUpdates();
    EXPECT_TRUE(shows("Checking for updates"));
    ASSERT_TRUE(waitFor("Marlet 1.3 is available"));
    for (const char* note : {"One", "Two", "Three", "Four"}) {
        EXPECT_TRUE(shows(note)) << note;
    }
    EXPECT_FALSE(shows("Five"));
    EXPECT_EQ(platform::Defaults::standard().string(UpdateCheck::latestVersionKey), "1.3");
    answer("install");
    ASSERT_TRUE(waitFor("The update is ready"));
    EXPECT_TRUE(Updater::shared().updateInProgress());
    answer("restart");
    EXPECT_EQ(testing::readBack(bundle.path() / "Contents/MacOS/Marlet").value_or(""), "program 1.3");
    EXPECT_THAT(relaunched, ::testing::ElementsAre(bundle.path()));
    EXPECT_FALSE(driver().windows().isVisible());
    EXPECT_FALSE(Updater::shared().updateInProgress());
    EXPECT_EQ(std::distance(fs::directory_iterator(bundle.path().parent_path()), fs::directory_iterator()), 1)
        << "no staging folder or old bundle is left";
}

TEST_F(UpdaterScenarioTest, TheBetaChannelIsOfferedThePrerelease) {
    serveFeed(Json::array({publish("1.3", std::nullopt), publish("1.4-beta", "beta")}));
    UpdateChannels::store(UpdateChannel::beta);
    ASSERT_TRUE(Updater::shared().start());
    Updater::shared().checkForUpdates();
    ASSERT_TRUE(waitFor("Marlet 1.4-beta is available"));
    EXPECT_EQ(logCount("updater: found 1.4-beta (beta)"), 1);
}

TEST_F(UpdaterScenarioTest, EachBadFeedOrArchiveFailsWithItsTextAndLeavesTheBundleAsItWas) {
    using Kind = testing::TarEntry::Kind;
    struct Case {
        std::string name;
        std::function<Json()> items;
        std::string text;
        std::string line;
        std::optional<std::string> feedKey{};
    };
    const std::string signatureText = "The download failed the signature check, so I didn’t install it.";
    const std::string installText = "I couldn’t replace the app. Download it from marlet.test.";
    const Case cases[] = {
        {"bad feed signature", [&] { return Json::array({publish("1.3", std::nullopt)}); }, signatureText,
         "updater: aborted (MarletUpdateErrorDomain 2)", Crypto::ed25519GenerateKey().privateKey},
        {"bad archive signature",
         [&] {
             auto item = publish("1.3", std::nullopt);
             item["signature"] = Crypto::base64Encode(*Crypto::ed25519Sign(key.privateKey, "other"));
             return Json::array({item});
         },
         signatureText, "updater: aborted (MarletUpdateErrorDomain 3001)"},
        {"digest mismatch",
         [&] {
             auto item = publish("1.3", std::nullopt);
             item["sha256"] = std::string(64, '0');
             return Json::array({item});
         },
         signatureText, "updater: aborted (MarletUpdateErrorDomain 3002)"},
        {"cut archive",
         [&] {
             auto item = publish("1.3", std::nullopt);
             item["length"] = item["length"].get<std::int64_t>() + 100;
             return Json::array({item});
         },
         signatureText, "updater: aborted (MarletUpdateErrorDomain 4009)"},
        {"dot-dot entry",
         [&] {
             auto entries = testing::bundleEntries("1.3");
             entries.push_back({"Marlet.app/../../escape", Kind::file, "x"});
             return Json::array({publish("1.3", std::nullopt, entries)});
         },
         installText, "updater: aborted (MarletUpdateErrorDomain 4006)"},
        {"wrong version inside",
         [&] { return Json::array({publish("1.3", std::nullopt, testing::bundleEntries("1.5"))}); },
         installText, "updater: aborted (MarletUpdateErrorDomain 4002)"},
        {"malformed feed",
         [] {
             return Json::array({Json{{"displayVersion", "1.3"}}});
         },
         "Something went wrong. Try again a little later.",
         "updater: aborted (MarletUpdateErrorDomain 1001)"},
    };
    ASSERT_TRUE(Updater::shared().start());
    for (const auto& c : cases) {
        serveFeed(c.items(), c.feedKey);
        Updater::shared().checkForUpdates();
        if (!c.feedKey && c.name != "malformed feed") {
            ASSERT_TRUE(waitFor("Marlet 1.3 is available")) << c.name;
            answer("install");
        }
        ASSERT_TRUE(waitFor("Couldn’t update")) << c.name;
        EXPECT_TRUE(shows(c.text)) << c.name;
        EXPECT_EQ(logCount(c.line), 1) << c.name;
        answer("ok");
        EXPECT_EQ(testing::readBack(bundle.path() / "Contents/Info.json").value_or(""), installedInfo)
            << c.name;
        EXPECT_FALSE(fs::exists(bundle.path() / "Contents/MacOS/Marlet")) << c.name;
        EXPECT_FALSE(fs::exists(home() / "escape")) << c.name;
        EXPECT_EQ(
            std::distance(fs::directory_iterator(bundle.path().parent_path()), fs::directory_iterator()), 1)
            << c.name;
        EXPECT_TRUE(relaunched.empty());
    }
}

TEST_F(UpdaterScenarioTest, ADowngradeFeedSaysNoUpdatesAndACancelClosesQuietly) {
    serveFeed(Json::array({publish("1.1", std::nullopt), publish("1.2", std::nullopt)}));
    ASSERT_TRUE(Updater::shared().start());
    Updater::shared().checkForUpdates();
    ASSERT_TRUE(waitFor("No updates"));
    EXPECT_TRUE(shows("You have the latest version, 1.2."));
    EXPECT_EQ(logCount("updater: up to date"), 1);
    answer("ok");

    serveFeed(Json::array({publish("1.3", std::nullopt)}));
    site.script({{"/Marlet-1.3.tar", {{"stallAfter", 100}}}});
    Updater::shared().checkForUpdates();
    ASSERT_TRUE(waitFor("Marlet 1.3 is available"));
    answer("install");
    ASSERT_TRUE(waitFor("Downloading Marlet 1.3"));
    answer("dismiss");
    ASSERT_TRUE(testing::runMainUntil(
        [&] { return logCount("updater: error shown (MarletUpdateErrorDomain 4008)") == 1; }, 20));
    EXPECT_FALSE(driver().windows().isVisible());
    EXPECT_EQ(testing::readBack(bundle.path() / "Contents/Info.json").value_or(""), installedInfo);
    EXPECT_FALSE(Updater::shared().updateInProgress());
}
#endif

} // namespace
} // namespace marlet
