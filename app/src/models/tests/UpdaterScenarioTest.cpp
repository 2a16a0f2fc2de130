/*
 * Runs whole updates of an installed bundle against a local TLS server, from the feed check to the
 * restart. Feeds come about in two ways: release() has the feed tool sign bundles into the site
 * folder, while publish() and serveFeed() build items by hand so that a single field can be
 * spoilt. Tests wait for a text in the window, answer by action id, then look at log lines,
 * recorded states and files on disk. They are compiled only when the paths of both helper programs
 * are defined.
 */
#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "models/Updater.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/update/ArchiveUnpacker.hpp"
#include "platform/update/BundleInstaller.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ChildProgram.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/DownloadStandIn.hpp"
#include "tests/support/OwnMountNamespace.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TarFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

#if defined(DOWNLOAD_SERVER_PATH) && defined(UPDATE_FEED_PATH)
namespace fs = std::filesystem;
using platform::Crypto;
using platform::Json;
using platform::update::UpdateFramework;
namespace State = UpdateWindowState;

// The installed bundle 1.2 updating itself from the stand-in vendor site over TLS.
class UpdaterScenarioTest : public testing::InstalledAppTest {
protected:
    testing::DownloadStandIn site{DOWNLOAD_SERVER_PATH, home() / "site", "marlet.test"};
    int toolRuns = 0;
    fs::path keyFile = home() / "update.key";
    // madeKey() runs here, during member initialisation, and uses keyFile and toolRuns, so both
    // have to be declared above this line. Below it, they would be used before they exist.
    Crypto::Ed25519KeyPair key = madeKey();
    std::vector<fs::path> relaunched;
    // The installed Info.json as text; comparing with it later shows whether the bundle was
    // touched.
    std::string installedInfo;
    std::vector<State::State> shown;

    UpdaterScenarioTest() {
        // Requests for marlet.test on port 443 go to the local server's port, which lets the feed
        // keep ordinary https addresses. The server's certificate is added as trusted so that the
        // TLS check passes for them.
        platform::Http::shared().addConnectTo({"marlet.test", 443, "127.0.0.1", site.port()});
        platform::Http::shared().addTrustedCertificate(site.certificate().certificatePem);
        // The updater finds its feed, the public key for checking signatures and the fallback page
        // in these entries. Version 1.2 is what the offers are measured against.
        bundle.setInfo({{"CFBundleIdentifier", "com.marlet"},
                        {"CFBundleShortVersionString", "1.2"},
                        {"MarletBuildChannel", "release"},
                        {"vendorSiteName", "marlet.test"},
                        {"downloadPageAddress", "https://marlet.test/download"},
                        {std::string(UpdateFramework::feedAddressKey), "https://marlet.test/feed.json"},
                        {std::string(UpdateFramework::publicKeyKey), Crypto::base64Encode(key.publicKey)}});
        installedInfo = testing::readBack(bundle.path() / "Contents/Info.json").value_or("");
        // No program is started on a restart: the staged path is recorded and told(true) reports
        // at once that the copy came up. A test that needs the failing outcome sets its own
        // function before the restart.
        Updater::shared().relaunch = [this](const fs::path& staged, const fs::path& place,
                                            std::function<void(bool)> told) {
            relaunched.push_back(staged);
            EXPECT_EQ(place, bundle.path());
            told(true);
        };
        // Records the states in order, so tests can check short-lived ones that a look at the
        // window would miss.
        driver().windows().shownForTesting = [this](const State::State& state) { shown.push_back(state); };
    }
    // The space limit belongs to no object and would carry over into later tests in the same
    // process if a failed ASSERT left a test early.
    ~UpdaterScenarioTest() override { platform::update::ArchiveUnpacker::limitSpaceForTesting(std::nullopt); }

    // Where the first state of type T was shown, from `from` on; the end when none.
    template <typename T> std::size_t shownAt(std::size_t from = 0) const {
        for (std::size_t at = from; at < shown.size(); ++at) {
            if (std::holds_alternative<T>(shown[at])) {
                return at;
            }
        }
        // Equals shown.size() when nothing matched, so callers must compare before they index.
        return shown.size();
    }

    // The vendor's signing key, made by the feed tool.
    Crypto::Ed25519KeyPair madeKey() {
        // The tool prints the public key on its first line and writes the private one to the first
        // line of keyFile. Without a newline find gives npos and substr takes the whole text.
        const auto made = runFeedTool({"key", "--out", keyFile.string()});
        auto publicKey = Crypto::base64Decode(made.substr(0, made.find('\n')));
        auto text = testing::readBack(keyFile).value_or("");
        auto privateKey = Crypto::base64Decode(text.substr(0, text.find('\n')));
        EXPECT_TRUE(publicKey && privateKey) << made;
        return {privateKey.value_or(""), publicKey.value_or("")};
    }
    // The tool's standard output; a failed run fails the test.
    std::string runFeedTool(std::vector<std::string> arguments) {
        // Each run gets a folder of its own, feed-tool-0 for the key, then feed-tool-1 and on, so
        // that runs do not mix their files.
        testing::ChildProgram tool(UPDATE_FEED_PATH, std::move(arguments), {},
                                   home() / ("feed-tool-" + std::to_string(toolRuns++)));
        auto ended = tool.waitForExit();
        EXPECT_EQ(ended, (platform::Process::Termination{platform::Process::Termination::Reason::exit, 0}))
            << tool.standardError();
        return tool.standardOutput();
    }
    // Builds a bundle of `version` with `extra` files beside its program and has the feed tool sign
    // it into the site's feed, with five lines of notes.
    void release(const std::string& version, std::optional<std::string> channel,
                 const std::vector<testing::TarEntry>& extra = {}) {
        const auto build = home() / ("build-" + version);
        auto entries = testing::bundleEntries(version);
        entries.insert(entries.end(), extra.begin(), extra.end());
        for (const auto& entry : entries) {
            const auto path = build / entry.name;
            // Parents are made for each entry, so a file may come before its folder in the list,
            // or without one.
            fs::create_directories(path.parent_path());
            if (entry.kind == testing::TarEntry::Kind::folder) {
                fs::create_directories(path);
            } else if (entry.kind == testing::TarEntry::Kind::symbolicLink) {
                fs::create_symlink(entry.linkTarget, path);
            } else {
                // The temporary stream closes at the end of the statement, so the bytes are
                // written out before the tool reads them.
                std::ofstream(path, std::ios::binary) << entry.contents;
            }
        }
        const auto notes = home() / "notes.md";
        // Five items, one more than the offer shows, which lets a test see the list being cut.
        std::ofstream(notes, std::ios::trunc) << "- One\n- Two\n- Three\n- Four\n- Five";
        std::vector<std::string> arguments{"sign",
                                           "--bundle",
                                           (build / "Marlet.app").string(),
                                           "--key",
                                           keyFile.string(),
                                           "--base-url",
                                           "https://marlet.test/",
                                           "--out",
                                           site.root().string(),
                                           "--notes",
                                           notes.string(),
                                           "--notes-format",
                                           "markdown"};
        // A plain release has no channel, and the option is then left out altogether instead of
        // being passed empty.
        if (channel) {
            arguments.insert(arguments.end(), {"--channel", *channel});
        }
        EXPECT_EQ(runFeedTool(arguments), version + "\n");
    }

    // Serves the archive of `version`, made here so that it can be hostile, and answers its feed item.
    Json publish(const std::string& version, std::optional<std::string> channel,
                 std::vector<testing::TarEntry> entries = {}) {
        const auto archive = home() / ("Marlet-" + version + ".tar");
        // An empty list means the normal bundle of that version, so a test passes entries only to
        // put something unusual into the archive.
        testing::writeTar(archive, entries.empty() ? testing::bundleEntries(version) : entries);
        const auto bytes = testing::readBack(archive).value_or("");
        site.serve("/Marlet-" + version + ".tar", bytes);
        // sha256 holds the digest as hex, while the signature is made over the raw digest, not
        // over the archive bytes. url and length fit what was served just above; a test spoils one
        // field afterwards to get a single mismatch.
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
    // The signature covers the very text that is served, so body is dumped once and used for both.
    // Another signingKey gives a well-formed signature that does not match the public key in the
    // bundle.
    void serveFeed(const Json& items, std::optional<std::string> signingKey = std::nullopt) {
        const auto body = platform::dumpJson(Json{{"items", items}});
        site.serve("/feed.json", body);
        site.serve("/feed.json.sig",
                   Crypto::base64Encode(*Crypto::ed25519Sign(signingKey.value_or(key.privateKey), body)));
    }
    // The constructor already dereferences this, so the updater must have its driver before
    // start() is called.
    MarletUpdateDriver& driver() { return *Updater::shared().driver(); }
    bool shows(const std::string& text) {
        auto panel = driver().windows().panel();
        // There may be no panel before the first state, so that is asked first, and text in a
        // window that is not visible does not count.
        return panel && driver().windows().isVisible() && panel->host().findText(text) != nullptr;
    }
    bool waitFor(const std::string& text) {
        // Runs the main loop until the text is up and gives false after the limit, so a missing
        // window fails the test instead of hanging it.
        return testing::runMainUntil([&] { return shows(text); }, 20);
    }
    // Needs a panel to exist, so call it only after waitFor or shows has found a text.
    void answer(const std::string& action) { driver().windows().panel()->choose(action); }
    // Release 1.3, find it, download it and restart into it.
    void updateUntilRestart() {
        // Without a port the server did not start, and its error output says why. An ASSERT in
        // this helper ends only the helper, so callers check relaunched or wait for a text before
        // they go on.
        ASSERT_GT(site.port(), 0) << site.program().standardError();
        release("1.3", std::nullopt);
        ASSERT_TRUE(Updater::shared().start());
        Updater::shared().checkForUpdates();
        ASSERT_TRUE(waitFor("Marlet 1.3 is available"));
        answer("install");
        ASSERT_TRUE(waitFor("The update is ready"));
        answer("restart");
    }
};

TEST_F(UpdaterScenarioTest, TheStableChannelInstallsTheNewestReleaseAndRelaunches) {
    ASSERT_GT(site.port(), 0) << site.program().standardError();
    // Large enough that the download reports progress many times.
    std::string resource(3 << 20, '\0');
    for (std::size_t at = 0; at < resource.size(); ++at) {
        // The index is multiplied and shifted and the low byte kept, which gives varied but
        // repeatable content: index 0 gives 0, index 1 gives 2654435761 >> 13 = 324027, whose low
        // byte is 187.
        resource[at] = static_cast<char>(at * 2654435761u >> 13);
    }
    release("1.3", std::nullopt,
            {{"Marlet.app/Contents/MacOS/resource", testing::TarEntry::Kind::file, resource}});
    // The higher version is in the beta channel, so an updater that picked by number alone would
    // fail the wait for 1.3.
    release("1.4-beta", "beta");
    ASSERT_TRUE(Updater::shared().start());
    Updater::shared().checkForUpdates();
    // No waiting here: the checking state must be up as soon as the call returns.
    EXPECT_TRUE(shows("Checking for updates"));
    ASSERT_TRUE(waitFor("Marlet 1.3 is available"));
    for (const char* note : {"One", "Two", "Three", "Four"}) {
        EXPECT_TRUE(shows(note)) << note;
    }
    EXPECT_FALSE(shows("Five"));
    EXPECT_EQ(platform::Defaults::standard().string(UpdateCheck::latestVersionKey), "1.3");
    // The daily check reads the tool's latest.json from the same site.
    std::optional<bool> read;
    UpdateCheck::shared().check([&](bool ok) { read = ok; });
    ASSERT_TRUE(testing::runMainUntil([&] { return read.has_value(); }));
    EXPECT_TRUE(*read);
    EXPECT_EQ(logCount("update check: latest 1.3, installed 1.2 - newer available"), 1);
    answer("install");
    ASSERT_TRUE(waitFor("The update is ready"));
    EXPECT_TRUE(Updater::shared().updateInProgress());
    // The download redraws once per percent up to a full bar, then the unpacking shows before ready.
    std::vector<std::int64_t> percents;
    for (const auto& state : shown) {
        // Reports without an expected size have no percentage and are left out; they would also
        // divide by zero.
        if (const auto* downloading = std::get_if<State::Downloading>(&state);
            downloading && downloading->expected > 0) {
            EXPECT_EQ(downloading->version, "1.3");
            // Whole-number division rounds down, so 999 of 1000 is 99 and 100 needs the full
            // count.
            percents.push_back(downloading->received * 100 / downloading->expected);
        }
    }
    ASSERT_GT(percents.size(), 2u);
    // adjacent_find looks for neighbours where the first is not smaller than the second. Finding
    // none means the percents strictly rise, so neither a repeat such as 41, 41 nor a step back
    // was drawn.
    EXPECT_TRUE(std::ranges::adjacent_find(percents, std::greater_equal<>()) == percents.end())
        << ::testing::PrintToString(percents);
    EXPECT_EQ(percents.back(), 100);
    const auto preparing = shownAt<State::Preparing>();
    ASSERT_LT(preparing, shown.size());
    EXPECT_EQ(std::get<State::Preparing>(shown[preparing]).progress, std::nullopt);
    EXPECT_EQ(shownAt<State::Downloading>(preparing), shown.size()) << "no download drawn after unpacking";
    // The first Ready is also the last state, so it was shown once and nothing came after it.
    EXPECT_EQ(shownAt<State::Ready>(), shown.size() - 1);
    answer("restart");
    EXPECT_LT(shownAt<State::Installing>(), shown.size());
    // The new copy starts from where it was staged; nothing moves before it holds the lock.
    ASSERT_EQ(relaunched.size(), 1u);
    EXPECT_EQ(relaunched[0].filename(), bundle.path().filename());
    // The staged path is the staging folder, one folder inside it, then the bundle under its usual
    // name.
    EXPECT_TRUE(relaunched[0].parent_path().parent_path().filename().string().starts_with(".marlet-update-"));
    EXPECT_EQ(testing::readBack(relaunched[0] / "Contents/MacOS/Marlet").value_or(""), "program 1.3");
    EXPECT_EQ(testing::readBack(bundle.path() / "Contents/Info.json").value_or(""), installedInfo);
    EXPECT_FALSE(driver().windows().isVisible());
    EXPECT_FALSE(Updater::shared().updateInProgress());

    // The new copy's launch, once it holds the lock: its bundle takes the place, and the old one waits
    // beside it until the launch ran, then goes with the staging folder.
    ASSERT_TRUE(platform::Bundle::setMain(relaunched[0]));
    const auto settled = Updater::settleAtLaunch(bundle.path());
    EXPECT_FALSE(settled.notInPlace);
    EXPECT_TRUE(settled.onTrial);
    EXPECT_EQ(testing::readBack(bundle.path() / "Contents/MacOS/Marlet").value_or(""), "program 1.3");
    // The two bundles have changed places, and the main bundle's path has to follow, or later
    // reads through it would reach the old version.
    EXPECT_EQ(platform::Bundle::main().bundlePath(), bundle.path());
    EXPECT_EQ(testing::readBack(relaunched[0] / "Contents/Info.json").value_or(""), installedInfo)
        << "the replaced version stays beside the place while the new one is on trial";
    EXPECT_EQ(logCount("updater: the new version came up and took its place at " + bundle.path().string() +
                       "; 1.2 stays beside it in " + relaunched[0].parent_path().parent_path().string() +
                       " until this launch has run"),
              1);
    Updater::endTrial(bundle.path(), 20);
    // The removal may still be going on when endTrial returns, hence the wait. Counting the
    // entries beside the bundle finds leftovers under any name.
    EXPECT_TRUE(testing::runMainUntil([&] {
        return std::distance(fs::directory_iterator(bundle.path().parent_path()), fs::directory_iterator()) ==
               1;
    })) << "no staging folder or old bundle is left";
    EXPECT_EQ(logCount("updater: 1.3 ran its launch and 20 s after it; 1.2 goes from " +
                       relaunched[0].parent_path().parent_path().string()),
              1);
}

// A new copy that came up but whose bundle cannot take the place (the system refuses to move a mount in
// the place) runs on from where it was staged: both bundles stay whole where they are, the staging
// folder it runs from is kept, no trial is noted, and the answer names both places for the person.
// Ends with 0 when all held.
[[maybe_unused]] const bool refusedPlace = testing::registerChildBody(
    "a new copy whose place the system will not move",
    [](const std::vector<std::string>& arguments) {
        // Same order as the argument list in the test below: the place, then the staged copy.
        const fs::path place = arguments.at(0);
        const fs::path staged = arguments.at(1);
        if (!testing::mountInPlace(place)) {
            // 10 means that the mount could not be made, which the test turns into a skip; the
            // lower codes tell which step failed.
            return 10;
        }
        // The body is registered with ChildPlatform::byTheBody, so it creates the platform itself,
        // ahead of the first Bundle call.
        platform::Platform platform{std::make_shared<platform::ManualClock>()};
        if (!platform::Bundle::setMain(staged)) {
            return 1;
        }
        const auto settled = Updater::settleAtLaunch(place);
        // notInPlace is tested first because the comparisons after it read through it.
        if (!settled.notInPlace || settled.notInPlace->running != staged ||
            settled.notInPlace->place != place || settled.onTrial) {
            return 2;
        }
        // The refused move must leave nothing half done: the process still runs from staged, the
        // new program is still there and findTrial sees no trial.
        if (platform::Bundle::main().bundlePath() != staged ||
            testing::readBack(staged / "Contents/MacOS/Marlet").value_or("") != "program 1.3" ||
            platform::update::BundleInstaller::findTrial(place)) {
            return 3;
        }
        return 0;
    },
    testing::ChildPlatform::byTheBody);

TEST_F(UpdaterScenarioTest, ANewCopyThatCannotTakeThePlaceRunsWhereItWasStagedAndBothStayWhole) {
    updateUntilRestart();
    // updateUntilRestart can end early on a failed ASSERT; this stops the test before
    // relaunched[0] is read.
    ASSERT_EQ(relaunched.size(), 1u);
    // The first text must be exactly the one the body was registered under.
    const auto ended = testing::endOfChild("a new copy whose place the system will not move",
                                           {bundle.path().string(), relaunched[0].string()});
    if (testing::exitedWith(ended, 10)) {
        GTEST_SKIP() << "this system gives a test no mount namespace of its own";
    }
    EXPECT_TRUE(testing::exitedWith(ended, 0));
    EXPECT_EQ(testing::readBack(bundle.path() / "Contents/Info.json").value_or(""), installedInfo);
    EXPECT_EQ(testing::readBack(relaunched[0] / "Contents/MacOS/Marlet").value_or(""), "program 1.3");

    // Once it has gone, the installed copy's launch clears what it ran from.
    EXPECT_FALSE(Updater::settleAtLaunch(std::nullopt).notInPlace);
    EXPECT_EQ(std::distance(fs::directory_iterator(bundle.path().parent_path()), fs::directory_iterator()),
              1);
    EXPECT_EQ(logLinesStarting("updater: what an update left went: ").size(), 1u);
}

// A new version whose copy does not come up is no update: the installed bundle stays at its place, the
// app stays, and the person is told that the app could not be replaced.
TEST_F(UpdaterScenarioTest, ANewVersionThatDoesNotComeUpLeavesTheInstalledOneAndSaysSo) {
    std::vector<std::string> startedWith;
    // Set before the restart is answered. The program text is read inside the function, as the
    // staged copy is gone by the time the test compares it.
    Updater::shared().relaunch = [&](const fs::path& staged, const fs::path&,
                                     std::function<void(bool)> told) {
        startedWith.push_back(testing::readBack(staged / "Contents/MacOS/Marlet").value_or(""));
        told(false);
    };
    updateUntilRestart();
    ASSERT_TRUE(waitFor("Couldn’t update"));
    EXPECT_TRUE(shows("I couldn’t replace the app. Download it from marlet.test."));
    // 4005 sorts as an install failure, which leads to the text checked above.
    EXPECT_EQ(logCount("updater: aborted (MarletUpdateErrorDomain 4005)"), 1);
    EXPECT_EQ(startedWith, std::vector<std::string>{"program 1.3"})
        << "the new copy starts where it was staged";
    EXPECT_EQ(testing::readBack(bundle.path() / "Contents/Info.json").value_or(""), installedInfo);
    EXPECT_EQ(std::distance(fs::directory_iterator(bundle.path().parent_path()), fs::directory_iterator()), 1)
        << "no staging folder, new bundle or old one is left beside the bundle";
    EXPECT_TRUE(logLinesStarting("service exit:").empty()) << "the app stays";
    EXPECT_FALSE(Updater::shared().updateInProgress());
}

TEST_F(UpdaterScenarioTest, TheBetaChannelIsOfferedThePrerelease) {
    release("1.3", std::nullopt);
    release("1.4-beta", "beta");
    // Stored before the updater starts, so the first check already goes by the beta channel.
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
        // A function, not a finished value, because the cases publish to the same archive path.
        // Built up front, the last case would overwrite the archives of the earlier ones.
        std::function<Json()> items;
        std::string text;
        std::string line;
        // Set only when the feed itself is to be signed by a foreign key; it also tells the loop
        // that no offer will come.
        std::optional<std::string> feedKey{};
        // Handed to limitSpaceForTesting before the check; unset means no limit, and 0 leaves no
        // room to unpack.
        std::optional<std::int64_t> space{};
    };
    const std::string signatureText = "The download failed the signature check, so I didn’t install it.";
    const std::string installText = "I couldn’t replace the app. Download it from marlet.test.";
    const Case cases[] = {
        {"bad feed signature", [&] { return Json::array({publish("1.3", std::nullopt)}); }, signatureText,
         "updater: aborted (MarletUpdateErrorDomain 2)", Crypto::ed25519GenerateKey().privateKey},
        {"bad archive signature",
         [&] {
             auto item = publish("1.3", std::nullopt);
             // Signed with the right key but over other data, so only the match with the archive
             // fails.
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
             // The feed promises 100 bytes more than the server sends, as with a download that
             // broke off.
             item["length"] = item["length"].get<std::int64_t>() + 100;
             return Json::array({item});
         },
         signatureText, "updater: aborted (MarletUpdateErrorDomain 4009)"},
        {"dot-dot entry",
         [&] {
             auto entries = testing::bundleEntries("1.3");
             // Marlet.app/../ leads back to the unpacking folder and the second ../ out of it, so
             // the file would land one level above.
             entries.push_back({"Marlet.app/../../escape", Kind::file, "x"});
             return Json::array({publish("1.3", std::nullopt, entries)});
         },
         installText, "updater: aborted (MarletUpdateErrorDomain 4006)"},
        {"wrong version inside",
         [&] { return Json::array({publish("1.3", std::nullopt, testing::bundleEntries("1.5"))}); },
         installText, "updater: aborted (MarletUpdateErrorDomain 4002)"},
        {"full disk", [&] { return Json::array({publish("1.3", std::nullopt)}); }, installText,
         "updater: aborted (MarletUpdateErrorDomain 4010)", std::nullopt, 0},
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
        platform::update::ArchiveUnpacker::limitSpaceForTesting(c.space);
        Updater::shared().checkForUpdates();
        // A wrongly signed or malformed feed fails before an offer exists; the other cases first
        // offer 1.3 and fail only after install is chosen.
        if (!c.feedKey && c.name != "malformed feed") {
            ASSERT_TRUE(waitFor("Marlet 1.3 is available")) << c.name;
            answer("install");
        }
        ASSERT_TRUE(waitFor("Couldn’t update")) << c.name;
        platform::update::ArchiveUnpacker::limitSpaceForTesting(std::nullopt);
        EXPECT_TRUE(shows(c.text)) << c.name;
        // Each case has an error code of its own, so a count of 1 holds although the log runs on
        // across the loop.
        EXPECT_EQ(logCount(c.line), 1) << c.name;
        answer("ok");
        EXPECT_EQ(testing::readBack(bundle.path() / "Contents/Info.json").value_or(""), installedInfo)
            << c.name;
        // The installed bundle starts without a program file, so one at this path would mean that
        // a new version was put in.
        EXPECT_FALSE(fs::exists(bundle.path() / "Contents/MacOS/Marlet")) << c.name;
        EXPECT_FALSE(fs::exists(home() / "escape")) << c.name;
        EXPECT_EQ(
            std::distance(fs::directory_iterator(bundle.path().parent_path()), fs::directory_iterator()), 1)
            << c.name;
        EXPECT_TRUE(relaunched.empty());
    }
}

TEST_F(UpdaterScenarioTest, AnInformationOnlyOfferOpensOnlyAWebPageAndDownloadsNothing) {
    struct Case {
        std::string address;
        std::string opened;
    };
    // The items carry an informationAddress and no archive url. The https address opens as given;
    // the file address is not passed on, and downloadPageAddress from the bundle's entries opens
    // instead.
    const Case cases[] = {
        {"https://marlet.test/releases/1.3", "https://marlet.test/releases/1.3"},
        {"file:///etc/passwd", "https://marlet.test/download"},
    };
    ASSERT_TRUE(Updater::shared().start());
    for (const auto& c : cases) {
        serveFeed(Json::array(
            {Json{{"version", "1.3"}, {"displayVersion", "1.3"}, {"informationAddress", c.address}}}));
        Updater::shared().checkForUpdates();
        ASSERT_TRUE(waitFor("Marlet 1.3 is available")) << c.address;
        EXPECT_TRUE(shows("You have 1.2. This version installs from marlet.test.")) << c.address;
        EXPECT_TRUE(shows("Open marlet.test")) << c.address;
        answer("open-site");
        // Checked without waiting: the opened page, the closed window and the ended update all
        // follow directly from the answer.
        EXPECT_EQ(platform::Desktop::current().workspace().openedURLs().back(), c.opened);
        EXPECT_FALSE(driver().windows().isVisible());
        EXPECT_FALSE(Updater::shared().updateInProgress());
    }
    EXPECT_EQ(shownAt<State::Downloading>(), shown.size());
    EXPECT_EQ(testing::readBack(bundle.path() / "Contents/Info.json").value_or(""), installedInfo);
    EXPECT_TRUE(relaunched.empty());
}

TEST_F(UpdaterScenarioTest, ADowngradeFeedSaysNoUpdatesAndACancelClosesQuietly) {
    // Neither an older version nor the installed one itself makes an offer.
    serveFeed(Json::array({publish("1.1", std::nullopt), publish("1.2", std::nullopt)}));
    ASSERT_TRUE(Updater::shared().start());
    Updater::shared().checkForUpdates();
    ASSERT_TRUE(waitFor("No updates"));
    EXPECT_TRUE(shows("You have the latest version, 1.2."));
    EXPECT_EQ(logCount("updater: up to date"), 1);
    answer("ok");

    serveFeed(Json::array({publish("1.3", std::nullopt)}));
    // The server stops part-way through the archive, which keeps the download window up long
    // enough to dismiss it. Without the stall a small archive could be ready first.
    site.script({{"/Marlet-1.3.tar", {{"stallAfter", 100}}}});
    Updater::shared().checkForUpdates();
    ASSERT_TRUE(waitFor("Marlet 1.3 is available"));
    answer("install");
    ASSERT_TRUE(waitFor("Downloading Marlet 1.3"));
    answer("dismiss");
    // 4008 is a quiet code, so the cancel is written to the log but brings up no failure window.
    ASSERT_TRUE(testing::runMainUntil(
        [&] { return logCount("updater: error shown (MarletUpdateErrorDomain 4008)") == 1; }, 20));
    EXPECT_FALSE(driver().windows().isVisible());
    EXPECT_EQ(testing::readBack(bundle.path() / "Contents/Info.json").value_or(""), installedInfo);
    EXPECT_FALSE(Updater::shared().updateInProgress());
}
#endif

} // namespace
} // namespace marlet
