/*
 * Plays the update framework against MarletUpdateDriver: tests call its show methods with offers,
 * progress, errors and callbacks, then press a panel action by name or tap Escape. The callbacks
 * write to shared fixture fields, which are compared together with the window's text and
 * visibility, the opened addresses and the log. Apart from the Escape test, which drains the clock
 * first, results are read straight after the call, so the driver has to act synchronously. Table
 * tests run their rows on one driver, so whatever a row leaves open or recorded has to be cleared
 * or allowed for before the next.
 */
#include "models/MarletUpdateDriver.hpp"

#include "models/UpdateCheck.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace update = platform::update;
using Choice = update::UpdateChoice;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The framework's side, scripted: what it passes and every reply it got.
class MarletUpdateDriverTest : public testing::AppUiTest {
protected:
    // Declared before the driver, so the bundle is in place when the driver is constructed. Tests
    // depend on its values: 1.2 is the version named in the "no update" texts, and the download
    // page is where "open-site" goes when an offer has no usable address of its own.
    testing::FixtureBundle bundle{home() / "Applications",
                                  platform::Json{{"CFBundleIdentifier", "com.marlet"},
                                                 {"CFBundleShortVersionString", "1.2"},
                                                 {"MarletBuildChannel", "release"},
                                                 {"vendorSiteName", "marlet.test"},
                                                 {"downloadPageAddress", "https://marlet.test/download"}}};
    std::shared_ptr<MarletUpdateDriver> driver = std::make_shared<MarletUpdateDriver>();
    // Replies are appended and not overwritten, so a callback that runs twice shows up as a second
    // element.
    std::vector<Choice> replies;
    int acknowledgements = 0;
    int cancels = 0;

    // The two versions differ on purpose: 13 is the build and 1.3 the display version, and it is
    // 1.3 that the window title and the log lines carry. The default description gives the offer
    // notes, so tests of late notes pass their own.
    static update::FeedItem item(std::string description = "- First\n- Second") {
        update::FeedItem offer;
        offer.version = "13";
        offer.displayVersion = "1.3";
        offer.archiveURL = "https://marlet.test/Marlet-1.3.tar";
        offer.description = std::move(description);
        offer.descriptionFormat = "markdown";
        return offer;
    }
    void offer(const update::FeedItem& offered, bool userInitiated = true) {
        driver->showUpdateFound(offered, userInitiated, [this](Choice c) { replies.push_back(c); });
    }
    // Answers the window on show; a panel closed meanwhile still takes the answer, as a double click.
    void answer(const std::string& action) {
        // The last panel seen is kept by shared ownership, so it can still be pressed after its
        // window has closed. At least one panel must have been shown before the first call, since
        // lastPanel starts out null.
        if (driver->windows().panel()) {
            lastPanel = driver->windows().panel();
        }
        lastPanel->choose(action);
    }
    std::shared_ptr<MarletDialogPanel> lastPanel;
    // A closed window counts as not showing the text, so a false result alone doesn't prove that
    // the text is missing from an open window.
    bool shows(const std::string& text) {
        auto panel = driver->windows().panel();
        return panel && driver->windows().isVisible() && panel->host().findText(text) != nullptr;
    }
    std::string shown() { return driver->windows().panel() ? driver->windows().panel()->host().dump() : ""; }
    std::vector<std::string> opened() { return desktop.workspace().openedURLs(); }
};

TEST_F(MarletUpdateDriverTest, ThePermissionRequestIsAnsweredWithoutAWindow) {
    for (bool automatic : {true, false}) {
        UpdateCheck::setAutomatic(automatic);
        // Starts empty in each round, so a request that gets no reply fails the comparison and
        // can't pass on the reply of the round before.
        std::optional<std::pair<bool, bool>> reply;
        driver->showPermissionRequest([&](bool checks, bool profile) { reply = {checks, profile}; });
        // The first value follows the stored automatic setting; the second stays false in both
        // rounds.
        EXPECT_EQ(reply, std::make_pair(automatic, false));
        EXPECT_EQ(driver->windows().panel(), nullptr);
    }
}

TEST_F(MarletUpdateDriverTest, OnlyTheFirstOfTwoAnswersToAnOfferReachesTheFramework) {
    offer(item());
    EXPECT_TRUE(shows("Marlet 1.3 is available")) << shown();
    EXPECT_TRUE(shows("First"));
    answer("skip");
    // The offer was already answered by "skip", so this press must add neither a reply nor a log
    // line.
    answer("install");
    EXPECT_THAT(replies, ElementsAre(Choice::skip));
    EXPECT_EQ(logCount("updater: skip 1.3"), 1);
    EXPECT_EQ(logCount("updater: install 1.3"), 0);
    EXPECT_FALSE(driver->windows().isVisible());
}

TEST_F(MarletUpdateDriverTest, EachAnswerToAnOfferGivesItsReply) {
    struct Case {
        bool informationOnly;
        std::optional<std::string> address;
        std::string action;
        Choice reply;
        // Only "install" on an offer with an archive keeps the window, because the download is
        // shown in it next.
        bool staysOpen;
        // The addresses this row alone should open, in order.
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {false, std::nullopt, "install", Choice::install, true, {}},
        {false, std::nullopt, "later", Choice::dismiss, false, {}},
        {false, std::nullopt, "skip", Choice::skip, false, {}},
        {true, std::nullopt, "install", Choice::dismiss, false, {}},
        {true,
         "https://marlet.test/notes/1.3",
         "open-site",
         Choice::dismiss,
         false,
         {"https://marlet.test/notes/1.3"}},
        {true, std::nullopt, "open-site", Choice::dismiss, false, {"https://marlet.test/download"}},
        // An address from the feed in another scheme never reaches the browser.
        {true, "file:///etc/passwd", "open-site", Choice::dismiss, false, {"https://marlet.test/download"}},
        {true,
         "http://marlet.test/notes",
         "open-site",
         Choice::dismiss,
         false,
         {"https://marlet.test/download"}},
    };
    for (const auto& c : cases) {
        replies.clear();
        // The list of opened addresses grows over the whole test. Remembering its length lets a
        // row compare only its own tail: with two opened earlier, the comparison starts at index
        // 2.
        auto before = opened().size();
        auto offered = item();
        // An offer without an archive has nothing to download, which makes it information only:
        // "install" then replies dismiss and closes the window.
        if (c.informationOnly) {
            offered.archiveURL.clear();
        }
        offered.informationAddress = c.address;
        offer(offered);
        answer(c.action);
        EXPECT_THAT(replies, ElementsAre(c.reply)) << c.action;
        EXPECT_EQ(driver->windows().isVisible(), c.staysOpen) << c.action;
        auto now = opened();
        EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<long>(before), now.end()), c.opened)
            << c.action;
        // The "install" row leaves its window open; closing it gives the next row a fresh start.
        driver->windows().close();
    }
}

TEST_F(MarletUpdateDriverTest, EscapeAnswersLaterOnAnOfferAndOkOnMessages) {
    offer(item());
    // A key goes through the event path and not straight to the panel, so the clock is drained
    // before the reply is read.
    tapKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    EXPECT_THAT(replies, ElementsAre(Choice::dismiss));
    EXPECT_FALSE(driver->windows().isVisible());

    update::NoUpdateInfo none;
    driver->showUpdateNotFound(update::UpdateError{}, none, [this] { ++acknowledgements; });
    tapKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    EXPECT_EQ(acknowledgements, 1);
    EXPECT_FALSE(driver->windows().isVisible());
}

TEST_F(MarletUpdateDriverTest, AnUnknownSizeRedrawsPerMiBAndMoreThanAnnouncedShowsAFullBar) {
    // The received bytes add up across calls. Without a total, 600000 stays under 1048576 and
    // draws nothing, while 1200000 passes it and draws 1.2 MB. With a total of 100000000, 1900000
    // is still 1 % and 2000000 reaches 2 %, so only the latter draws. The final 202000000 is held
    // at the total, giving 100 MB and a bar of 100 %.
    offer(item());
    answer("install");
    driver->showDownloadInitiated([this] { ++cancels; });
    EXPECT_TRUE(shows("Zero KB")) << shown();
    driver->showDownloadDidReceiveData(600000);
    // The old text is the evidence here: a redraw would have replaced "Zero KB" with the 600000
    // bytes received.
    EXPECT_TRUE(shows("Zero KB")) << "no redraw inside the first MiB";
    driver->showDownloadDidReceiveData(600000);
    EXPECT_TRUE(shows("1.2 MB")) << shown();

    driver->showDownloadDidReceiveExpectedContentLength(100000000);
    EXPECT_TRUE(shows("1.2 MB of 100 MB")) << shown();
    driver->showDownloadDidReceiveData(700000); // still 1 %: no redraw
    EXPECT_TRUE(shows("1.2 MB of 100 MB")) << shown();
    driver->showDownloadDidReceiveData(100000); // 2 %
    EXPECT_TRUE(shows("2 MB of 100 MB")) << shown();
    driver->showDownloadDidReceiveData(200000000);
    EXPECT_TRUE(shows("100 MB of 100 MB")) << shown();
    EXPECT_THAT(shown(), HasSubstr("value=\"100%\"")) << shown();
    EXPECT_EQ(cancels, 0);
}

TEST_F(MarletUpdateDriverTest, LateNotesOnlyFillAVisibleOfferThatHadNone) {
    struct Case {
        std::string description;
        std::string answer; // given to the offer before the notes arrive; "" for none
        std::string mime;
        std::string data;
        std::string expected; // a text the window shows afterwards
        std::string absent;
    };
    // Rows cover HTML with tags and entities, plain text, an offer that already has notes, offers
    // answered before the notes arrive, and a body of two bytes that are not valid UTF-8, after
    // which the offer must still show its headline.
    const Case cases[] = {
        {"", "", "text/html", "<ul><li>Faster start</li></ul>", "Faster start", ""},
        {"", "", "text/html", "Fish &amp; chips", "Fish & chips", "Fish &amp; chips"},
        {"", "", "text/plain", "Plain line", "Plain line", ""},
        {"- Given", "", "text/html", "<p>Late</p>", "Given", "Late"},
        {"", "later", "text/html", "<p>Late</p>", "", "Late"},
        // Install keeps the window open for the download: the answered offer is not shown again.
        {"", "install", "text/html", "<p>Late</p>", "", "Late"},
        {"", "", "text/html", std::string("\xff\xfe", 2), "Marlet 1.3 is available", ""},
    };
    for (const auto& c : cases) {
        offer(item(c.description));
        if (!c.answer.empty()) {
            answer(c.answer);
        }
        driver->showUpdateReleaseNotes(c.data, c.mime);
        if (!c.expected.empty()) {
            EXPECT_TRUE(shows(c.expected)) << c.data << "\n" << shown();
        }
        if (!c.absent.empty()) {
            // For "later" this holds because the window is gone. For "install" the window is still
            // open, so there it is the text itself that must be missing.
            EXPECT_FALSE(shows(c.absent)) << c.data << " after " << c.answer;
        }
        driver->windows().close();
    }
}

TEST_F(MarletUpdateDriverTest, ProgressStatesNeverActivateTheApp) {
    // Run in array order on one driver, following an update from download through unpacking to
    // installing.
    const std::function<void()> steps[] = {
        [this] { driver->showDownloadInitiated([] {}); },
        [this] { driver->showDownloadDidReceiveExpectedContentLength(1000); },
        [this] { driver->showDownloadDidReceiveData(500); },
        [this] { driver->showDownloadDidStartExtractingUpdate(); },
        [this] { driver->showExtractionReceivedProgress(0.5); },
        [this] { driver->showInstallingUpdate(false, [] {}); },
    };
    // Passed as not user initiated, so the offer itself doesn't bring the app forward; otherwise
    // the checks below would fail for a reason unrelated to the progress states.
    offer(item(), false);
    answer("install");
    for (const auto& step : steps) {
        step();
        EXPECT_TRUE(driver->windows().isVisible()) << shown();
        EXPECT_FALSE(desktop.application().isActive()) << shown();
    }
}

TEST_F(MarletUpdateDriverTest, UnpackingRedrawsOncePerPercent) {
    std::vector<std::optional<double>> drawn;
    // The hook hears of the states the window shows. Counting Preparing states catches a needless
    // redraw, which the window's text alone would not reveal.
    driver->windows().shownForTesting = [&](const UpdateWindowState::State& state) {
        if (const auto* preparing = std::get_if<UpdateWindowState::Preparing>(&state)) {
            drawn.push_back(preparing->progress);
        }
    };
    driver->showDownloadDidStartExtractingUpdate();
    for (double progress : {0.001, 0.009, 0.501, 0.505, 0.5099, 0.51, 1.0}) {
        driver->showExtractionReceivedProgress(progress);
    }
    // The start draws with no progress. After that a value draws only when its whole percent, cut
    // and not rounded, changes: 0.001 gives 0, 0.009 is still 0, 0.501 gives 50, 0.505 and 0.5099
    // stay at 50, 0.51 gives 51 and 1.0 gives 100.
    EXPECT_THAT(drawn, ElementsAre(std::nullopt, 0.001, 0.501, 0.51, 1.0));
    EXPECT_TRUE(shows("Preparing the update"));
}

TEST_F(MarletUpdateDriverTest, NoUpdateShowsTheReasonOfItsCode) {
    struct Case {
        std::optional<int> code;
        std::optional<std::string> latest;
        std::string text;
    };
    // Code 3 names the latest version only if one is given. Without it, the text falls back to the
    // same sentence as a missing code, with the bundle's own 1.2.
    const Case cases[] = {
        {2, "1.1", "You have 1.2, newer than the latest release."},
        {3, "1.4", "Marlet 1.4 needs a newer macOS."},
        {3, std::nullopt, "You have the latest version, 1.2."},
        {4, "1.4", "I didn’t find a version for this Mac."},
        {std::nullopt, "1.2", "You have the latest version, 1.2."},
    };
    for (const auto& c : cases) {
        update::NoUpdateInfo info;
        if (c.latest) {
            info.latest = item();
            info.latest->displayVersion = *c.latest;
        }
        info.reasonCode = c.code;
        driver->showUpdateNotFound(update::UpdateError{}, info, [this] { ++acknowledgements; });
        EXPECT_TRUE(shows(c.text)) << shown();
        // A "no update" message brings the app forward, unlike the progress states.
        EXPECT_TRUE(desktop.application().isActive());
        answer("ok");
        EXPECT_FALSE(driver->windows().isVisible());
    }
    // The counter runs over all rows, so five means one acknowledgement for each "ok".
    EXPECT_EQ(acknowledgements, 5);
}

TEST_F(MarletUpdateDriverTest, ErrorsShowTheirFailureOrCloseQuietly) {
    const std::string domain(update::errorDomain);
    driver->showUserInitiatedUpdateCheck([this] { ++cancels; });
    EXPECT_TRUE(shows("Checking for updates"));
    // This code is acknowledged at once, with no answer from the person, and closes the checking
    // window. It leaves only a log line.
    driver->showUpdaterError({domain, 4007, ""}, [this] { ++acknowledgements; });
    EXPECT_EQ(acknowledgements, 1);
    EXPECT_FALSE(driver->windows().isVisible());
    EXPECT_EQ(logCount("updater: error shown (MarletUpdateErrorDomain 4007)"), 1);

    driver->showUpdaterError({domain, 3001, ""}, [this] { ++acknowledgements; });
    EXPECT_TRUE(shows("The download failed the signature check, so I didn’t install it.")) << shown();
    // Here the message stays until it is answered; the press opens the download page and
    // acknowledges the error.
    answer("download-site");
    EXPECT_EQ(acknowledgements, 2);
    EXPECT_THAT(opened(), ElementsAre("https://marlet.test/download"));
    EXPECT_EQ(cancels, 0) << "an error drops the check's cancel without calling it";
}

TEST_F(MarletUpdateDriverTest, ACancelDuringTheCheckOrTheDownloadCallsTheFrameworksCancelOnce) {
    driver->showUserInitiatedUpdateCheck([this] { ++cancels; });
    answer("dismiss");
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(driver->windows().isVisible());
    driver->showDownloadInitiated([this] { ++cancels; });
    // Moving on to unpacking lets go of the cancel given for the download, so the "dismiss" below
    // has nothing to call and the count stays at 1.
    driver->showDownloadDidStartExtractingUpdate();
    answer("dismiss");
    EXPECT_EQ(cancels, 1) << "unpacking drops the download's cancel";
}

TEST_F(MarletUpdateDriverTest, RestartRepliesInstallAndKeepsTheWindowForInstalling) {
    driver->showReadyToInstallAndRelaunch([this](Choice c) { replies.push_back(c); });
    EXPECT_TRUE(shows("The update is ready"));
    // The window stays after the install reply because the installing state is shown in it; it
    // closes once the driver is told the update is installed.
    answer("restart");
    EXPECT_TRUE(driver->windows().isVisible());
    driver->showInstallingUpdate(true, [] { FAIL() << "the retry is never called"; });
    EXPECT_TRUE(shows("Installing the update"));
    driver->showUpdateInstalledAndRelaunched(true, [this] { ++acknowledgements; });
    EXPECT_FALSE(driver->windows().isVisible());
    EXPECT_EQ(acknowledgements, 1);

    driver->showReadyToInstallAndRelaunch([this](Choice c) { replies.push_back(c); });
    answer("later");
    // Both rounds add to one list: install from "restart", then dismiss from "later".
    EXPECT_THAT(replies, ElementsAre(Choice::install, Choice::dismiss));
    EXPECT_FALSE(driver->windows().isVisible());
}

} // namespace
} // namespace marlet
