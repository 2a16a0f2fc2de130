/*
 * Compares the dialog built for each update window state with the exact texts, buttons, key
 * answers and progress a person would get. One table covers the states, and a shorter test looks
 * at the notes, symbols and button titles that the table leaves out. Texts are resolved before
 * comparing, so a changed word or apostrophe in the copy fails here and the table has to change
 * with it.
 */
#include "models/UpdateWindowCopy.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using namespace UpdateWindowState;
using ::testing::ElementsAre;
using CopyReason = UpdateNoUpdateReason::Kind;

class UpdateWindowCopyTest : public testing::InstalledAppTest {
protected:
    UpdateWindowCopyTest() {
        // The site name in the texts and buttons comes from vendorSiteName, so the expected
        // marlet.test below depends on this entry.
        bundle.setInfo({{"CFBundleIdentifier", "com.marlet"}, {"vendorSiteName", "marlet.test"}});
    }

    // Packs the id and role of each button into one text, in the dialog's own order: a leading
    // link skip becomes skip<, a primary install becomes install*. A leading action that is not a
    // link gets no mark and so fails against a row that expects one.
    static std::vector<std::string> ids(const MarletDialogSpecification& dialog) {
        std::vector<std::string> out;
        for (const auto& action : dialog.actions) {
            out.push_back(action.id + (action.primary ? "*" : "") +
                          (action.leading && action.link ? "<" : ""));
        }
        return out;
    }
};

TEST_F(UpdateWindowCopyTest, EachStateHasItsTextsAnswersAndProgress) {
    using Progress = std::optional<MarletDialogProgress>;
    // The last value of Found picks the primary button: false gives install, true gives open-site
    // and a text that names the site.
    struct Case {
        State state;
        std::string title;
        std::vector<std::string> paragraphs;
        std::vector<std::string> actions; // "*" primary, "<" leading link
        // Compared with defaultAction, as escapeAnswer is with cancelAction. Where there are
        // buttons this is the one marked primary; without buttons both are dismiss, so a progress
        // window still has an answer for either key.
        std::string returnAnswer;
        std::string escapeAnswer;
        Progress progress;
    };
    const auto spinning = MarletDialogProgress::spinning();
    // A download with an expected size of 0 spins and names only what has arrived. With a size the
    // fraction is received over expected, 500000 / 2000000 = 0.25, and a surplus is held at the
    // total: 3000000 of 2000000 reads 2 MB of 2 MB with a full bar. Preparing spins too until it
    // has a fraction.
    const Case cases[] = {
        {Found{"1.3", "1.2", {"a", "b"}, false},
         "Marlet 1.3 is available",
         {"You have 1.2. I’ll install it and restart, your settings stay."},
         {"skip<", "later", "install*"},
         "install",
         "later",
         std::nullopt},
        {Found{"1.3", "1.2", {}, true},
         "Marlet 1.3 is available",
         {"You have 1.2. This version installs from marlet.test."},
         {"skip<", "later", "open-site*"},
         "open-site",
         "later",
         std::nullopt},
        {Downloading{"1.3", 1500000, 0},
         "Downloading Marlet 1.3",
         {"1.5 MB"},
         {},
         "dismiss",
         "dismiss",
         spinning},
        {Downloading{"1.3", 500000, 2000000},
         "Downloading Marlet 1.3",
         {"500 KB of 2 MB"},
         {},
         "dismiss",
         "dismiss",
         MarletDialogProgress::of(0.25)},
        {Downloading{"1.3", 3000000, 2000000},
         "Downloading Marlet 1.3",
         {"2 MB of 2 MB"},
         {},
         "dismiss",
         "dismiss",
         MarletDialogProgress::of(1)},
        {Preparing{},
         "Preparing the update",
         {"It takes a few seconds."},
         {},
         "dismiss",
         "dismiss",
         spinning},
        {Preparing{0.4},
         "Preparing the update",
         {"It takes a few seconds."},
         {},
         "dismiss",
         "dismiss",
         MarletDialogProgress::of(0.4)},
        {Ready{},
         "The update is ready",
         {"To finish, I’ll restart. It takes a few seconds."},
         {"later", "restart*"},
         "restart",
         "later",
         std::nullopt},
        {Installing{},
         "Installing the update",
         {"I’ll be back in a few seconds."},
         {},
         "dismiss",
         "dismiss",
         spinning},
        {Checking{}, "Checking for updates", {}, {}, "dismiss", "dismiss", spinning},
        {UpToDate{"1.2", {CopyReason::latest, ""}},
         "No updates",
         {"You have the latest version, 1.2."},
         {"ok*"},
         "ok",
         "ok",
         std::nullopt},
        {UpToDate{"1.4", {CopyReason::newerThanLatest, ""}},
         "No updates",
         {"You have 1.4, newer than the latest release."},
         {"ok*"},
         "ok",
         "ok",
         std::nullopt},
        {UpToDate{"1.2", {CopyReason::nothingForThisMac, ""}},
         "No updates",
         {"I didn’t find a version for this Mac."},
         {"ok*"},
         "ok",
         "ok",
         std::nullopt},
        {UpToDate{"1.2", {CopyReason::systemTooOld, "1.5"}},
         "No updates",
         {"Marlet 1.5 needs a newer macOS."},
         {"ok*"},
         "ok",
         "ok",
         std::nullopt},
        {Failed{UpdateFailure::connection},
         "Couldn’t update",
         {"No connection to marlet.test. Check the internet and try again."},
         {"download-site<", "ok*"},
         "ok",
         "ok",
         std::nullopt},
        {Failed{UpdateFailure::signature},
         "Couldn’t update",
         {"The download failed the signature check, so I didn’t install it."},
         {"download-site<", "ok*"},
         "ok",
         "ok",
         std::nullopt},
        {Failed{UpdateFailure::install},
         "Couldn’t update",
         {"I couldn’t replace the app. Download it from marlet.test."},
         {"download-site<", "ok*"},
         "ok",
         "ok",
         std::nullopt},
        {Failed{UpdateFailure::other},
         "Couldn’t update",
         {"Something went wrong. Try again a little later."},
         {"download-site<", "ok*"},
         "ok",
         "ok",
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto dialog = UpdateWindowCopy::dialogFor(c.state);
        EXPECT_EQ(dialog.title.resolved(), c.title);
        EXPECT_EQ(resolved(dialog.paragraphs), c.paragraphs) << c.title;
        EXPECT_EQ(ids(dialog), c.actions) << c.title;
        EXPECT_EQ(dialog.defaultAction, c.returnAnswer) << c.title;
        EXPECT_EQ(dialog.cancelAction, c.escapeAnswer) << c.title;
        EXPECT_EQ(dialog.progress, c.progress) << c.title;
        // Only an offer is wide, so another state that needs the width has to be named here as
        // well.
        EXPECT_EQ(dialog.wide, std::holds_alternative<Found>(c.state)) << c.title;
        EXPECT_TRUE(dialog.fields.empty());
    }
}

TEST_F(UpdateWindowCopyTest, AnOfferShowsItsNotesAndTheSiteInItsButtons) {
    // The flag at the end makes this an offer that installs from the site, which is why its last
    // button names the site.
    auto offer = UpdateWindowCopy::dialogFor(Found{"1.3", "1.2", {"One", "Two"}, true});
    EXPECT_THAT(resolved(offer.notes), ElementsAre("One", "Two"));
    EXPECT_EQ(offer.symbol, "arrow.down.circle");
    EXPECT_EQ(offer.actions.back().title.resolved(), "Open marlet.test");
    auto failed = UpdateWindowCopy::dialogFor(Failed{UpdateFailure::other});
    EXPECT_EQ(failed.symbol, "exclamationmark.triangle");
    // The download link comes first because it is the leading action, written download-site< in
    // the table above.
    EXPECT_EQ(failed.actions.front().title.resolved(), "Download from marlet.test");
    // A default UpToDate is enough, as only the symbol is read.
    EXPECT_EQ(UpdateWindowCopy::dialogFor(UpToDate{}).symbol, "checkmark.circle");
}

} // namespace
} // namespace marlet
