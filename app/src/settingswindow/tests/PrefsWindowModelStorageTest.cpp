/*
 * Runs the settings controller's model storage list, its deletions and its file viewer requests
 * against real files. A deletion settles its error text and the file at once, while the list is
 * measured again in queued work, so the tests check the immediate results first and call
 * clock.runUntilIdle() before they read the list. Menu updates are counted through the
 * notification centre, and viewer requests land in the fixture's revealed list. One test takes the
 * longer way, from a button in the sheet through a modal dialog to the same deletion.
 */
#include "dictation/Recordings.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Hosting.hpp"
#include "settingswindow/V4OverlayLayer.hpp"
#include "settingswindow/tests/PrefsWindowModelsFixture.hpp"
#include "tests/support/TestFiles.hpp"

#include <gmock/gmock.h>
#include <unistd.h>

namespace marlet {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace fs = std::filesystem;
namespace ui = platform::ui;

// Two catalogue models on disk, "turbo" selected for dictation.
class PrefsWindowModelStorageTest : public testing::PrefsWindowModelsTest {
protected:
    // The base constructor has already made the controller when this body runs, so the catalogue
    // and the files are filled in behind a controller that exists.
    PrefsWindowModelStorageTest() {
        sources.catalogue = {{"turbo", "ggml-turbo.bin", "Turbo", false},
                             {"tiny", "ggml-tiny.bin", "Tiny", false}};
        sources.selectedID = "turbo";
        // Asks the disk at each call rather than keeping a flag, so a file that a test deletes or
        // writes again changes the next listing without further set-up.
        sources.isDownloaded = [this](const RecognitionStorage::CatalogueModel& m) {
            return fs::exists(models / m.filename);
        };
        testing::writeFile(models / "ggml-turbo.bin", std::string(2048, 't'));
        testing::writeFile(models / "ggml-tiny.bin", std::string(1024, 'i'));
        menuUpdates = platform::NotificationCenter::defaultCenter().observe(
            std::string(PrefsWindow::modelMenuNeedsUpdate),
            [this](const platform::Notification&) { ++menuPosts; });
    }
    PrefsState& model() { return controller->state(); }
    // Gives the ids of the items marked downloaded. It reflects the last finished measurement, so
    // run the clock first; the tests compare it without regard to order.
    std::vector<std::string> listed() {
        std::vector<std::string> ids;
        for (const auto& item : model().modelStorageItems.get()) {
            if (item.downloaded) {
                ids.push_back(item.id);
            }
        }
        return ids;
    }

    platform::NotificationCenter::Token menuUpdates;
    int menuPosts = 0;
};

// A refusal leaves three traces: the error text, the untouched file and no menu post. The loading
// flag has to be read before the clock runs, as the measurement is still pending then.
TEST_F(PrefsWindowModelStorageTest, TheSelectedModelIsNotDeletedAndTheListIsMeasuredAgain) {
    controller->deleteStoredModel("turbo");
    EXPECT_EQ(model().modelStorageError.get().resolved(),
              "Could not delete the model. It may now be in use or the file may be unavailable.");
    EXPECT_TRUE(model().modelStorageLoading.get()) << "listed again";
    EXPECT_TRUE(fs::exists(models / "ggml-turbo.bin"));
    EXPECT_EQ(menuPosts, 0);
    clock.runUntilIdle();
    EXPECT_THAT(listed(), UnorderedElementsAre("turbo", "tiny"));
}

TEST_F(PrefsWindowModelStorageTest, AnUnusedModelsDeletionShrinksTheListAndUpdatesTheMenu) {
    // An error planted beforehand shows that a successful deletion clears the old text; without it
    // the empty string checked below could simply be the starting value.
    model().modelStorageError.set(InterfaceText::verbatim("an earlier failure"));
    controller->deleteStoredModel("tiny");
    EXPECT_FALSE(fs::exists(models / "ggml-tiny.bin"));
    EXPECT_EQ(model().modelStorageError.get().resolved(), "");
    EXPECT_EQ(menuPosts, 1);
    clock.runUntilIdle();
    EXPECT_THAT(listed(), UnorderedElementsAre("turbo"));

    // While a download runs every model is busy.
    model().modelsEnabled.set(false);
    // The first deletion removed this file, so it is written again. Its survival below then comes
    // from the busy state and not from there being nothing to delete.
    testing::writeFile(models / "ggml-tiny.bin", "again");
    controller->deleteStoredModel("tiny");
    EXPECT_TRUE(fs::exists(models / "ggml-tiny.bin"));
    clock.runUntilIdle();
}

TEST_F(PrefsWindowModelStorageTest, TheSheetAsksInTheDialogKitBeforeItDeletesAModel) {
    // Fills the list before the sheet is built, so that the row for "tiny" and its delete button
    // are there to click.
    controller->refreshModelStorage();
    clock.runUntilIdle();
    ASSERT_THAT(listed(), UnorderedElementsAre("turbo", "tiny"));
    auto sheet =
        show(ui::View(V4OverlayLayer::modelManager(model(), controller->v4State(), controller.get(), light)),
             {{100, 100}, {900, 640}});
    // The order matters: "close" leaves the file for the second pass, while "delete" first would
    // leave no model to ask about.
    for (const std::string answer : {"close", "delete"}) {
        SCOPED_TRACE(answer);
        std::string asked;
        // Registered before the click because the dialog runs modally inside it. For the same
        // reason the lambda may write to the local variable by reference: click returns only after
        // the dialog has been answered.
        desktop.application().whenNextModalRuns([this, answer, &asked] {
            auto key = desktop.windows().keyWindow();
            ASSERT_NE(key, nullptr);
            ui::HostingWindow& dialog = *ui::Hosting::current().hostOf(*key);
            // The text is taken before the answer is clicked, while the dialog is still up.
            asked = dialog.dump();
            click(dialog, "marlet-dialog-" + answer);
        });
        sheet->window().makeKeyAndOrderFront(); // back from the dialog before
        click(*sheet, "delete-tiny");
        EXPECT_THAT(asked, HasSubstr("\"Delete model?\""));
        // The dump writes a line break as a backslash and an n, hence the doubled backslash in the
        // expected text.
        EXPECT_THAT(asked, HasSubstr("Tiny\\nThe model uses"));
        // One check serves both passes: the file must exist after "close" and be gone after
        // "delete".
        EXPECT_EQ(fs::exists(models / "ggml-tiny.bin"), answer == "close");
        clock.runUntilIdle();
    }
}

TEST_F(PrefsWindowModelStorageTest, OnlyThePersonsOwnRecordingsAreShownInTheFileViewer) {
    const fs::path temporary = platform::Files::temporaryDirectory();
    // True asks for the recordings in the temporary directory, false for those in the saved
    // recordings folder.
    controller->revealSavedAudio(true);
    EXPECT_THAT(revealed, IsEmpty()) << "no matching file opens nothing";

    testing::writeFile(temporary / "marlet_rec_1_1.wav", "r");
    testing::writeFile(temporary / "marlet_hold_2.wav", "h");
    // This file and the next each miss one condition: the first has the right extension but not
    // the name prefix, the second has the prefix but ends in .txt.
    testing::writeFile(temporary / "other.wav", "o");
    testing::writeFile(temporary / "marlet_rec_3.txt", "t");
    testing::writeFile(temporary / "elsewhere.wav", "e");
    // The link has a matching prefix and extension, so only its being a link can keep it out of
    // the list.
    fs::create_symlink(temporary / "elsewhere.wav", temporary / "marlet_rec_link.wav");
    testing::writeFile(temporary / "marlet_rec_theirs.wav", "x");
    // Another user's file, where the test may give it away.
    if (::chown((temporary / "marlet_rec_theirs.wav").c_str(), ::geteuid() + 1, ::getegid()) != 0) {
        // Changing the owner normally needs privileges. Where it fails the file would still belong
        // to the person running the test and would rightly be listed, so it is removed and the
        // expectation below holds either way.
        fs::remove(temporary / "marlet_rec_theirs.wav");
    }
    controller->revealSavedAudio(true);
    // One entry after two calls, since the first found nothing and opened nothing.
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_THAT(revealed[0], UnorderedElementsAre((temporary / "marlet_rec_1_1.wav").string(),
                                                  (temporary / "marlet_hold_2.wav").string()));

    const fs::path saved = Recordings::folderPath();
    // In the saved folder no marlet_ prefix is needed; the .wav extension alone separates this
    // file from the notes.
    testing::writeFile(saved / "2026-01-01.wav", "s");
    testing::writeFile(saved / "notes.txt", "n");
    controller->revealSavedAudio(false);
    ASSERT_EQ(revealed.size(), 2u);
    EXPECT_THAT(revealed[1], UnorderedElementsAre((saved / "2026-01-01.wav").string()));
}

} // namespace
} // namespace marlet
