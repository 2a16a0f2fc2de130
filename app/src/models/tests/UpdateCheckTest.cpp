/*
 * Tests the update check from reading the installed version to storing the latest one and deciding
 * whether it is newer. The base fixture installs a release bundle at 1.2; the second fixture,
 * built only when a server program is configured, adds a local HTTPS site that answers for
 * marlet.test. A check fetches a small JSON document, writes one log line and stores the version
 * only if it could be read. The tests therefore watch three shared places: the bundle info, the
 * defaults and the log. Time moves only through the test clock, while answers arrive on the main
 * loop.
 */
#include "models/UpdateCheck.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Http.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/DownloadStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::Json;

class UpdateCheckTest : public testing::InstalledAppTest {
protected:
    UpdateCheckTest() { install("1.2"); }

    // Entries in `extra` replace the release defaults with the same key, which is how a test turns
    // this into a developer build.
    void install(const std::string& version, Json extra = Json::object()) {
        Json info{{"CFBundleIdentifier", "com.marlet"},
                  {"CFBundleShortVersionString", version},
                  {"MarletBuildChannel", "release"},
                  {"vendorSiteName", "marlet.test"}};
        info.update(extra);
        bundle.setInfo(info);
    }
    static platform::Defaults& defaults() { return platform::Defaults::standard(); }
    // Runs one check and answers what its completion reported.
    std::optional<bool> checkOnce() {
        std::optional<bool> read;
        // The answer may come later, so the main loop has to run until the completion has set
        // `read`. If it never does, the empty result also fails a caller's comparison with true or
        // false.
        UpdateCheck::shared().check([&](bool ok) { read = ok; });
        EXPECT_TRUE(testing::runMainUntil([&] { return read.has_value(); }));
        return read;
    }
};

TEST_F(UpdateCheckTest, TheInstalledVersionIsNoneInADeveloperBuildAndForAnAllZeroOrUnreadableVersion) {
    struct Case {
        Json info;
        std::optional<std::string> installed;
    };
    // No channel at all counts as a release, as 0.0.1 shows. Either key can mark a developer
    // build, and a version stored as a number is treated as unreadable, not converted.
    const Case cases[] = {
        {{{"CFBundleShortVersionString", "1.2"}, {"MarletBuildChannel", "release"}}, "1.2"},
        {{{"CFBundleShortVersionString", "0.0.1"}}, "0.0.1"},
        {{{"CFBundleShortVersionString", "1.2"}, {"MarletBuildChannel", "developer"}}, std::nullopt},
        {{{"CFBundleShortVersionString", "1.2"}, {"MarletBuildFlavor", "local"}}, std::nullopt},
        {{{"CFBundleShortVersionString", "1.2"}, {"MarletBuildFlavor", "developer"}}, std::nullopt},
        {{{"CFBundleShortVersionString", "0.0.0"}}, std::nullopt},
        {{{"CFBundleShortVersionString", "0"}}, std::nullopt},
        {{{"CFBundleShortVersionString", "1.2-"}}, std::nullopt},
        {{{"CFBundleShortVersionString", 12}}, std::nullopt},
        {{{"CFBundleIdentifier", "com.marlet"}}, std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& c : cases) {
        bundle.setInfo(c.info);
        EXPECT_EQ(UpdateCheck::installedVersion(), c.installed) << c.info.dump();
    }
}

// A missing value, the string "no" and the integer 0 all leave checks on. Only a real boolean
// false turns them off, so setAutomatic has to store that type.
TEST_F(UpdateCheckTest, AutomaticIsOnUnlessAFalseBoolIsStored) {
    EXPECT_TRUE(UpdateCheck::automatic());
    ASSERT_TRUE(defaults().set(UpdateCheck::automaticKey, std::string("no")));
    EXPECT_TRUE(UpdateCheck::automatic());
    ASSERT_TRUE(defaults().set(UpdateCheck::automaticKey, std::int64_t{0}));
    EXPECT_TRUE(UpdateCheck::automatic());
    UpdateCheck::setAutomatic(false);
    EXPECT_FALSE(UpdateCheck::automatic());
    EXPECT_EQ(defaults().boolValue(UpdateCheck::automaticKey), false);
}

TEST_F(UpdateCheckTest, OnlyAStoredVersionNewerThanTheInstalledOneIsAvailable) {
    struct Case {
        std::optional<std::string> stored;
        std::string installed;
        std::optional<std::string> available;
    };
    // Missing parts compare as zero, so 1.2.0 is not newer than 1.2. A version with a suffix such
    // as 1.3-beta is not offered, and an installed 0.0.0 counts as no version, so nothing can be
    // newer than it.
    const Case cases[] = {
        {"1.3", "1.2", "1.3"},
        {"1.2.0", "1.2", std::nullopt},
        {"1.3-beta", "1.2", std::nullopt},
        {"1.1", "1.2", std::nullopt},
        {std::nullopt, "1.2", std::nullopt},
        {"", "1.2", std::nullopt},
        {"1.3", "0.0.0", std::nullopt},
    };
    for (const auto& c : cases) {
        install(c.installed);
        if (c.stored) {
            ASSERT_TRUE(defaults().set(UpdateCheck::latestVersionKey, *c.stored));
        } else {
            // The defaults outlive a loop pass; without this the 1.1 from the row before would
            // still be stored.
            ASSERT_TRUE(defaults().remove(UpdateCheck::latestVersionKey));
        }
        EXPECT_EQ(UpdateCheck::availableVersion(), c.available)
            << c.stored.value_or("none") << " on " << c.installed;
    }
}

TEST_F(UpdateCheckTest, TheDocumentGivesItsVersionStringOnlyWhenItParses) {
    struct Case {
        const char* body;
        std::optional<std::string> version;
    };
    // An accepted version comes back exactly as written, leading zero and suffix included. An
    // empty part, a bare trailing dash, a non-string value or a root that is not an object gives
    // nothing.
    const Case cases[] = {
        {R"({"version":"1.3","notes":"x"})", "1.3"},
        {R"({"version":"01.3-rc-1"})", "01.3-rc-1"},
        {R"({"version":"1..2"})", std::nullopt},
        {R"({"version":"1.2-"})", std::nullopt},
        {R"({"version":13})", std::nullopt},
        {R"({"latest":"1.3"})", std::nullopt},
        {R"(["1.3"])", std::nullopt},
        {R"("1.3")", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateCheck::parseLatestVersion(c.body), c.version) << c.body;
    }
}

TEST_F(UpdateCheckTest, ADeveloperBuildSendsNothingAndCompletesAtOnceWithFalse) {
    install("1.2", {{"MarletBuildChannel", "developer"}});
    UpdateCheck::shared().start();
    EXPECT_EQ(logCount("update check: off in a developer build"), 1);
    std::optional<bool> read;
    UpdateCheck::shared().check([&](bool ok) { read = ok; });
    // The main loop has not run since the call, so the completion must have been called inside
    // check() itself.
    EXPECT_EQ(read, false);
    // Goes past both the first delay and a full interval, so a timer started by mistake would have
    // fired and left a line.
    clock.advance(UpdateCheck::firstCheckDelay + UpdateCheck::checkInterval);
    EXPECT_TRUE(logLinesStarting("update check: latest").empty());
    EXPECT_TRUE(logLinesStarting("update check: failed").empty());
}

TEST_F(UpdateCheckTest, WithoutTheSiteTheTransportErrorIsLogged) {
    // Sends the site's address to local port 1, where no server is expected, so the connection is
    // refused. The log reports this as NSURLErrorDomain -1004, the code for failing to connect to
    // a host.
    platform::Http::shared().addConnectTo({"marlet.test", 443, "127.0.0.1", 1});
    EXPECT_EQ(checkOnce(), false);
    EXPECT_EQ(logCount("update check: failed (NSURLErrorDomain -1004)"), 1);
    EXPECT_FALSE(defaults().string(UpdateCheck::latestVersionKey));
}

#ifdef DOWNLOAD_SERVER_PATH
class UpdateCheckSiteTest : public UpdateCheckTest {
protected:
    // Members are built before the constructor body runs, so the port and certificate are ready
    // when the body passes them on.
    testing::DownloadStandIn site{DOWNLOAD_SERVER_PATH, home() / "site", "marlet.test"};

    UpdateCheckSiteTest() {
        platform::Http::shared().addConnectTo({"marlet.test", 443, "127.0.0.1", site.port()});
        // The site is reached over HTTPS with its own certificate, which the client would
        // otherwise reject during the handshake.
        platform::Http::shared().addTrustedCertificate(site.certificate().certificatePem);
    }

    // Counts finished checks: each one ends in exactly one of these two kinds of line.
    static std::size_t checkLines() {
        return logLinesStarting("update check: latest").size() +
               logLinesStarting("update check: failed").size();
    }
};

TEST_F(UpdateCheckSiteTest, EachAnswerLeavesOneLineAndOnlyAReadVersionIsStored) {
    ASSERT_GT(site.port(), 0) << site.program().standardError();
    // The opening text is 18 bytes, so 18 + (max - 20) + 1 gives max - 1. One more space then
    // makes a body of exactly the limit, which is read, and two more make it one byte too long,
    // which is refused.
    std::string padded = R"({"version":"1.2.0")" + std::string(UpdateCheck::maxBodyBytes - 20, ' ') + "}";
    ASSERT_EQ(padded.size(), UpdateCheck::maxBodyBytes - 1);
    struct Case {
        std::optional<std::string> body; // none: nothing served (404)
        std::optional<int> status;
        std::optional<std::string> stores; // none: what was stored stays
        std::string line;
    };
    // Reading and offering are separate: 1.4-beta is stored yet logged as up to date. A 200 answer
    // can still fail on its body, and a good body still fails under status 503.
    const Case cases[] = {
        {R"({"version":"1.3"})", std::nullopt, "1.3",
         "update check: latest 1.3, installed 1.2 - newer available"},
        {padded + " ", std::nullopt, "1.2.0", "update check: latest 1.2.0, installed 1.2 - up to date"},
        {R"({"version":"1.4-beta"})", std::nullopt, "1.4-beta",
         "update check: latest 1.4-beta, installed 1.2 - up to date"},
        {padded + "  ", std::nullopt, std::nullopt, "update check: failed (HTTP 200, or no usable version)"},
        {R"({"version":"1..2"})", std::nullopt, std::nullopt,
         "update check: failed (HTTP 200, or no usable version)"},
        {R"(["1.5"])", std::nullopt, std::nullopt, "update check: failed (HTTP 200, or no usable version)"},
        {std::nullopt, std::nullopt, std::nullopt, "update check: failed (HTTP 404, or no usable version)"},
        {R"({"version":"1.5"})", 503, std::nullopt, "update check: failed (HTTP 503, or no usable version)"},
    };
    // Carries the last stored version across rows, so the five failures after 1.4-beta must all
    // leave that value untouched.
    std::string stored;
    for (const auto& c : cases) {
        // Removes the file served for the previous row; otherwise the row without a body would get
        // that instead of a 404.
        std::filesystem::remove(site.root() / "downloads/latest.json");
        if (c.body) {
            site.serve("/downloads/latest.json", *c.body);
        }
        site.script(c.status ? Json{{"/downloads/latest.json", {{"status", *c.status}}}} : Json::object());
        // Several rows expect the same text and the log keeps growing, so the count is compared
        // with the one before the check.
        auto before = logCount(c.line);
        EXPECT_EQ(checkOnce(), c.stores.has_value()) << c.line;
        EXPECT_EQ(logCount(c.line), before + 1);
        stored = c.stores.value_or(stored);
        EXPECT_EQ(defaults().string(UpdateCheck::latestVersionKey), stored) << c.line;
    }
}

TEST_F(UpdateCheckSiteTest, TheTimerChecksAfterAMinuteThenDailyAndOnlyWhileAutomaticIsOn) {
    site.serve("/downloads/latest.json", R"({"version":"1.3"})");
    UpdateCheck::shared().start();
    EXPECT_EQ(logCount("update check: installed 1.2, automatic on"), 1);
    clock.advance(UpdateCheck::firstCheckDelay - 1);
    EXPECT_EQ(checkLines(), 0);
    clock.advance(1);
    // The clock fires the timer at once, but the answer comes over a real local connection and
    // needs the main loop.
    ASSERT_TRUE(testing::runMainUntil([] { return checkLines() == 1; }));

    // The timer keeps its rhythm while the switch is off: the fire one interval after the first
    // check is skipped, and turning the switch on again does not cause a check until the next
    // interval is over.
    UpdateCheck::setAutomatic(false);
    clock.advance(UpdateCheck::checkInterval - 1);
    clock.advance(1); // the fire with the switch off sends nothing
    UpdateCheck::setAutomatic(true);
    clock.advance(UpdateCheck::checkInterval - 1);
    EXPECT_EQ(checkLines(), 1);
    clock.advance(1);
    ASSERT_TRUE(testing::runMainUntil([] { return checkLines() == 2; }));
    // Two lines after three fires: the skipped one left no line.
    EXPECT_EQ(logCount("update check: latest 1.3, installed 1.2 - newer available"), 2);
    EXPECT_EQ(UpdateCheck::availableVersion(), "1.3");
}
#endif

} // namespace
} // namespace marlet
