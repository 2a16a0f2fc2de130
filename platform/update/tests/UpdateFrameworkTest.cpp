/*
 * Drives an UpdateFramework through three of its jobs: choosing an item to offer, checking daily
 * on its own, and reading a signed feed. The tests go through make, which writes a bundle naming
 * the feed and the test's public key, then starts a framework on it. What a test steers and
 * observes lies in the fixture's driver and delegate, which outlast each framework, so a test that
 * makes several must reset what they gathered.
 */
#include "platform/update/UpdateFramework.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Json.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/QuietUpdateDriver.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet::platform::update {
namespace {

// Plain dotted integers, enough for the choice.
bool dottedNewer(const std::string& candidate, const std::string& reference) {
    auto parts = [](const std::string& text) {
        std::vector<int> out;
        // The last part sets `at` past the end, which stops the loop: "1.3" gives 1, then 3. An
        // empty part, as in "1..3" or an empty text, makes stoi throw.
        for (std::size_t at = 0; at <= text.size();) {
            auto dot = text.find('.', at);
            out.push_back(std::stoi(text.substr(at, dot - at)));
            at = dot == std::string::npos ? text.size() + 1 : dot + 1;
        }
        // Padding makes "1.2" equal to "1.2.0"; parts after the fourth are dropped.
        out.resize(4, 0);
        return out;
    };
    // Vectors compare part by part as numbers, so 1.10 is newer than 1.9, which a comparison of
    // strings would get wrong.
    return parts(candidate) > parts(reference);
}

class UpdateFrameworkTest : public testing::PlatformTest {
protected:
    // Takes note of the checking windows it was asked for.
    struct CheckingDriver : testing::QuietUpdateDriver {
        int checkingShown = 0;
        void showUserInitiatedUpdateCheck(std::function<void()>) override { ++checkingShown; }
    } driver;
    // Takes note of the runs that ended with an error.
    struct AbortsDelegate : testing::ChannelUpdateDelegate {
        std::vector<int> aborted;
        void didAbort(const UpdateError& error) override { aborted.push_back(error.code); }
    } delegate;
    // Made anew for each test: the public half goes into the bundle, the private half signs the
    // feeds.
    Crypto::Ed25519KeyPair key = Crypto::ed25519GenerateKey();
    // Declared after driver and delegate, so it is destroyed before them.
    std::unique_ptr<UpdateFramework> framework;

    testing::TempFolder folder{"framework"};

    // A framework started on a bundle that names the feed and this test's key.
    void make(const std::string& installed, const std::string& system = "15.0") {
        const auto bundle = folder.path() / "Marlet.app";
        std::filesystem::create_directories(bundle / "Contents");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the framework opens the bundle.
        std::ofstream(bundle / "Contents/Info.json", std::ios::trunc) << dumpJson(
            Json{{std::string(UpdateFramework::feedAddressKey), "https://marlet.test/feed.json"},
                 {std::string(UpdateFramework::publicKeyKey), Crypto::base64Encode(key.publicKey)}});
        UpdateHost host{installed, system, dottedNewer, {}, {}};
        framework = std::make_unique<UpdateFramework>(bundle, host, driver, delegate);
        ASSERT_TRUE(framework->start());
    }
    // One string serves as both versions, so a case can compare the offer's version and the latest
    // item's displayed one with the same text.
    static FeedItem item(const std::string& version, std::optional<std::string> channel = std::nullopt,
                         std::string minimumSystem = "") {
        FeedItem made;
        made.version = version;
        made.displayVersion = version;
        made.channel = std::move(channel);
        made.minimumSystemVersion = std::move(minimumSystem);
        return made;
    }
};

TEST_F(UpdateFrameworkTest, TheNewestItemOfTheAllowedChannelsIsOfferedOrTheReasonWhyNot) {
    struct Case {
        std::string installed;
        std::set<std::string> channels;
        std::vector<FeedItem> items;
        std::optional<std::string> offered;
        std::optional<int> reason;
        std::string latest;
    };
    // With 1.2 installed on system 15.0, reason 1 goes with a newest allowed item equal to it, 2
    // with an older one, 3 with one needing system 16.0, and 4 with no allowed item at all. The
    // latest item is also sought among allowed channels only: the third case expects 1.2 although
    // a beta 1.4 is listed.
    const Case cases[] = {
        {"1.2", {}, {item("1.3"), item("1.4", "beta"), item("1.1")}, "1.3", std::nullopt, "1.3"},
        {"1.2", {"beta"}, {item("1.3"), item("1.4", "beta")}, "1.4", std::nullopt, "1.4"},
        {"1.2", {}, {item("1.2"), item("1.4", "beta")}, std::nullopt, 1, "1.2"},
        {"1.2", {}, {item("1.1")}, std::nullopt, 2, "1.1"},
        {"1.2", {}, {item("1.3", std::nullopt, "16.0")}, std::nullopt, 3, "1.3"},
        {"1.2", {}, {item("1.4", "beta")}, std::nullopt, 4, ""},
        {"1.2", {}, {}, std::nullopt, 4, ""},
    };
    for (const auto& c : cases) {
        make(c.installed);
        // Set once the framework has started, so choose must go by the channels as they stand when
        // it is called.
        delegate.channels = c.channels;
        auto choice = framework->choose(c.items);
        EXPECT_EQ(choice.offer ? std::optional(choice.offer->version) : std::nullopt, c.offered);
        EXPECT_EQ(choice.none.reasonCode, c.reason);
        EXPECT_EQ(choice.none.latest ? choice.none.latest->displayVersion : "", c.latest);
    }
}

TEST_F(UpdateFrameworkTest, AutomaticChecksRunDailyWhenTheAnswerToThePermissionRequestTurnedThemOn) {
    // The feed's host is a port nothing listens on: a check that starts is refused, never sent out.
    platform::Http::shared().addConnectTo({"marlet.test", 443, "127.0.0.1", testing::freeLoopbackPort()});
    constexpr double day = 86400;
    for (bool answer : {true, false}) {
        driver.automaticChecks = answer;
        make("1.2");
        EXPECT_EQ(framework->automaticallyChecksForUpdates(), answer);
        // One second short of a day nothing may have started, whatever the answer was.
        clock.advance(day - 1);
        EXPECT_FALSE(framework->sessionInProgress()) << answer;
        clock.advance(1);
        // A refused connection can end the session before this line looks, so a recorded abort
        // counts as a check that ran too.
        EXPECT_EQ(framework->sessionInProgress() || !delegate.aborted.empty(), answer);
        ASSERT_TRUE(testing::runMainUntil([&] { return !framework->sessionInProgress(); }));
        EXPECT_EQ(delegate.aborted,
                  answer ? std::vector{static_cast<int>(UpdateErrorCode::feedFetch)} : std::vector<int>{});
        EXPECT_EQ(driver.checkingShown, 0) << "an automatic check shows no checking window";
        // The delegate is shared by both rounds: the error kept from the first would fail the
        // second, which expects none.
        delegate.aborted.clear();
        framework.reset();
    }
}

TEST_F(UpdateFrameworkTest, OnlyAFeedSignedWithTheBundlesKeyIsRead) {
    make("1.2");
    const std::string feed = R"({"items":[{"version":"1.3","url":"https://marlet.test/a.tar","length":10,)"
                             R"("sha256":")" +
                             std::string(64, 'a') + R"(","signature":"x"}]})";
    const auto signature = Crypto::base64Encode(*Crypto::ed25519Sign(key.privateKey, feed));
    // A genuine signature of the same text, but by a key the bundle does not name.
    const auto otherSignature =
        Crypto::base64Encode(*Crypto::ed25519Sign(Crypto::ed25519GenerateKey().privateKey, feed));
    struct Case {
        std::string body;
        std::string signature;
        std::optional<UpdateErrorCode> error;
    };
    // The item lacks a signature, not the feed, which is signed below. A version alone is
    // accepted, whereas an address without length, digest and signature is malformed.
    const std::string unsigned_ = R"({"items":[{"version":"1.3"}]})";
    const std::string incomplete = R"({"items":[{"version":"1.3","url":"https://marlet.test/a.tar"}]})";
    // The malformed bodies carry valid signatures, so the error can only come from their contents.
    // The added space shows that the signature covers the exact bytes, even where the JSON means
    // the same.
    const Case cases[] = {
        {feed, signature, std::nullopt},
        {feed, otherSignature, UpdateErrorCode::feedSignature},
        {feed, "", UpdateErrorCode::feedSignature},
        {feed + " ", signature, UpdateErrorCode::feedSignature},
        {"[]", Crypto::base64Encode(*Crypto::ed25519Sign(key.privateKey, "[]")),
         UpdateErrorCode::feedMalformed},
        {incomplete, Crypto::base64Encode(*Crypto::ed25519Sign(key.privateKey, incomplete)),
         UpdateErrorCode::feedMalformed},
        {unsigned_, Crypto::base64Encode(*Crypto::ed25519Sign(key.privateKey, unsigned_)), std::nullopt},
    };
    for (const auto& c : cases) {
        auto items = framework->readFeed(c.body, c.signature);
        if (c.error) {
            ASSERT_FALSE(items) << c.body;
            EXPECT_EQ(items.error().code, static_cast<int>(*c.error)) << c.body;
        } else {
            ASSERT_TRUE(items) << items.error().message;
            EXPECT_EQ(items->front().version, "1.3");
        }
    }
}

} // namespace
} // namespace marlet::platform::update
