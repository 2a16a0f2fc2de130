/*
 * Checks how the controller lists the models and recordings on disk: a refresh measures in the
 * background, then publishes rows to the model on the main thread. The loading flag keeps a second
 * refresh from starting while one runs, and a listing overtaken by a later one is dropped. The
 * tests write real files into the fixture's folders and use the manual clock to decide when each
 * half of the work runs.
 */
#include "dictation/ModelChoice.hpp"
#include "platform/foundation/Files.hpp"
#include "recognition/ServerManager.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"
#include "tests/support/TestFiles.hpp"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class PrefsWindowStorageTest : public testing::PrefsWindowTest {
protected:
    PrefsState& model() { return controller->state(); }
    std::vector<std::string> ids() {
        std::vector<std::string> found;
        for (const auto& item : model().modelStorageItems.get()) {
            found.push_back(item.id);
        }
        return found;
    }
};

TEST_F(PrefsWindowStorageTest, AListingMeasuresModelsAndRecordingsInTheBackgroundOneAtATime) {
    testing::writeFile(models / "ggml-old.bin", std::string(4096, 'x'));
    testing::writeFile(platform::Files::temporaryDirectory() / "marlet_rec_1.wav", std::string(100, 'r'));
    // The generation goes up with each listing that starts, so two refreshes in a row that raise
    // it by one prove that the second did not start.
    const std::int64_t before = controller->storageGeneration();
    controller->refreshModelStorage();
    controller->refreshModelStorage();
    EXPECT_TRUE(model().modelStorageLoading.get());
    EXPECT_EQ(controller->storageGeneration(), before + 1)
        << "the second waits for nothing: it does not start";
    clock.runUntilIdle();
    EXPECT_FALSE(model().modelStorageLoading.get());
    EXPECT_THAT(ids(), Contains("legacy-ggml-old.bin"));
    for (const auto& item : model().modelStorageItems.get()) {
        if (item.id == "legacy-ggml-old.bin") {
            EXPECT_EQ(item.bytes, 4096) << "measured";
        }
    }
    EXPECT_EQ(model().dictationStorage.get().temporary, 100);
}

TEST_F(PrefsWindowStorageTest, AListingOvertakenByALaterOnePublishesNothing) {
    testing::writeFile(models / "ggml-a.bin", "a");
    std::vector<std::vector<std::string>> published;
    // Records the row ids at every publication, so a dropped listing shows as a missing entry.
    auto watch = model().modelStorageItems.observe([&](const auto&) { published.push_back(ids()); });
    controller->refreshModelStorage();
    clock.runUntilIdle(
        platform::ManualClock::Main::blocked); // measured; its result waits for the main thread
    testing::writeFile(models / "ggml-b.bin", "b");
    // Clearing the flag by hand lets the second refresh start while the first result still waits;
    // otherwise it would be turned away and the two would never overlap.
    model().modelStorageLoading.set(false);
    controller->refreshModelStorage();
    clock.runUntilIdle();
    ASSERT_EQ(published.size(), 1u) << "only the later listing is applied";
    EXPECT_THAT(published.front(), Contains("legacy-ggml-b.bin"));
    EXPECT_FALSE(model().modelStorageLoading.get());
}

TEST_F(PrefsWindowStorageTest, WhileAModelDownloadsEveryRowIsBusy) {
    ModelChoice::storeSelectedID("turbo");
    // Disabled model controls are how the model shows a download under way here.
    model().modelsEnabled.set(false);
    controller->refreshModelStorage();
    clock.runUntilIdle();
    // Without a row the loop below would pass without checking anything.
    ASSERT_FALSE(model().modelStorageItems.get().empty());
    for (const auto& item : model().modelStorageItems.get()) {
        // Rows outside the managed folder are left out of the rule checked here.
        if (item.managedRoot) {
            EXPECT_EQ(item.protection, RecognitionStorage::Protection::busy) << item.id;
        }
    }
}

TEST_F(PrefsWindowStorageTest, TheLiveListingFindsTheCatalogueModelsOnDisk) {
    testing::writeFile(std::filesystem::path(ServerManager::shared().modelsDir()) / "ggml-tiny.bin",
                       "weights");
    // The shared controller is used in place of the fixture's own, so the listing runs on the live
    // services and reads the ServerManager's folder.
    PrefsWindow& live = PrefsWindow::shared();
    live.refreshModelStorage();
    clock.runUntilIdle();
    const auto& items = live.state().modelStorageItems.get();
    // A file whose name matches a catalogue model is listed under the catalogue id, "tiny",
    // without the "legacy-" prefix that unknown files get.
    auto tiny = std::ranges::find_if(items, [](const auto& item) { return item.id == "tiny"; });
    ASSERT_NE(tiny, items.end());
    EXPECT_TRUE(tiny->downloaded);
    // A catalogue model without a file still has its row, marked as not downloaded.
    auto turbo = std::ranges::find_if(items, [](const auto& item) { return item.id == "turbo"; });
    ASSERT_NE(turbo, items.end());
    EXPECT_FALSE(turbo->downloaded);
}

} // namespace
} // namespace marlet
