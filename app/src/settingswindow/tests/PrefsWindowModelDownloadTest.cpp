/*
 * Follows a model from the download request through progress, checking and unpacking to the watch
 * over its start. The fixture records downloads and readiness checks instead of finishing them,
 * and the tests then call the stored callbacks in the order and at the time they need. Progress
 * and failures are read from the published state, the notices and the log. The start watch runs on
 * the fixture's clock with a check every 1.5 s, so its limit and its late answers can be placed
 * exactly.
 */
#include "common/ByteCount.hpp"
#include "dictation/DictationAutoModel.hpp"
#include "settingswindow/tests/PrefsWindowModelsFixture.hpp"
#include "tests/support/AppLog.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class PrefsWindowModelDownloadTest : public testing::PrefsWindowModelsTest {
protected:
    // Starts from a usable turbo, so a changed selection in a test can only come from the download
    // under test.
    PrefsWindowModelDownloadTest() {
        ModelChoice::storeSelectedID("turbo");
        usable = {"turbo"};
        controller->reloadState();
    }
    PrefsState& model() { return controller->state(); }
    // An unknown id fails the test but does not stop it: the caller goes on with an empty entry.
    static ModelChoice entry(std::string_view id) {
        for (const ModelChoice& model : ModelChoice::all()) {
            if (model.id == id) {
                return model;
            }
        }
        ADD_FAILURE() << "no catalogue entry " << id;
        return {};
    }
};

TEST_F(PrefsWindowModelDownloadTest, AnArchiveLandsHiddenWithoutADigestAndAWhisperFileWithItsOwn) {
    controller->downloadModel(entry("parakeet-tdt-v3"));
    controller->downloadModel(entry("q5"));
    ASSERT_EQ(downloads.size(), 2u);
    // These references point into the fixture's list and hold only because no further download is
    // requested below.
    const PrefsWindow::ModelDownload& archive = downloads[0];
    // The archive goes to a name with a leading dot, apart from the final "parakeet-tdt-v3" folder
    // it is unpacked into later. A Whisper file is written directly under its final name.
    EXPECT_EQ(archive.destination, models / ".parakeet-tdt-v3.download");
    EXPECT_EQ(archive.sha256, std::nullopt);
    EXPECT_EQ(archive.minimumBytes, 50000000);
    EXPECT_EQ(archive.url, entry("parakeet-tdt-v3").url);
    const PrefsWindow::ModelDownload& whisper = downloads[1];
    EXPECT_EQ(whisper.destination, models / "ggml-large-v3-turbo-q5_0.bin");
    EXPECT_EQ(whisper.sha256, entry("q5").sha256);
    EXPECT_EQ(whisper.minimumBytes, 50000000);
    // The request itself has to leave the models folder in place, since both destinations lie in
    // it.
    EXPECT_TRUE(std::filesystem::is_directory(models));
}

TEST_F(PrefsWindowModelDownloadTest, TheProgressLineCountsBytesAndSaysWhenTheFileIsChecked) {
    model().progressValue.set(0.9); // of an earlier download
    controller->downloadModel(entry("q5"));
    EXPECT_EQ(model().progressValue.get(), 0.0);
    EXPECT_EQ(model().progressText.get().resolved(),
              "Preparing the download of Whisper large-v3-turbo · Q5_0…");
    EXPECT_TRUE(model().progressShown.get());
    EXPECT_FALSE(model().modelsEnabled.get());
    ASSERT_EQ(downloads.size(), 1u);
    // The bar keeps the exact fraction 0.5009, while the text shows it as a whole 50%.
    downloads[0].progress(274000000, 547000000, 0.5009);
    EXPECT_DOUBLE_EQ(model().progressValue.get(), 0.5009);
    EXPECT_EQ(model().progressText.get().resolved(), "Downloading Whisper large-v3-turbo · Q5_0: 50% (" +
                                                         formatByteCount(274000000, 0) + " / " +
                                                         formatByteCount(547000000, 0) + ")");
    // A total of 0 means the size is unknown. The call after it uses 1, the smallest known size,
    // to fix the boundary.
    downloads[0].progress(1000, 0, 0.0);
    EXPECT_TRUE(model().progressText.get().resolved().ends_with(" / ?)"))
        << "an unknown size shows a question mark";
    downloads[0].progress(0, 1, 0.0);
    EXPECT_FALSE(model().progressText.get().resolved().ends_with(" / ?)")) << "one byte is a known size";
    downloads[0].verifying();
    EXPECT_EQ(model().progressText.get().resolved(), "Checking the downloaded file…");
}

TEST_F(PrefsWindowModelDownloadTest, AFailedDownloadTellsThePersonAndGivesTheControlsBack) {
    controller->downloadModel(entry("q5"));
    ASSERT_EQ(downloads.size(), 1u);
    // The downloader refused a file under its minimum size.
    downloads[0].done(false, DownloadFailure{DownloadFailure::Kind::incomplete, "size"});
    EXPECT_TRUE(model().modelsEnabled.get());
    EXPECT_FALSE(model().progressShown.get());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title.resolved(), "The model did not download");
    EXPECT_EQ(notices[0].symbol, "exclamationmark.triangle");
    EXPECT_THAT(resolved(notices[0].paragraphs),
                ElementsAre("The download did not arrive whole, so I did not keep it. Try again."))
        << "what happened, and what to do";
    EXPECT_EQ(testing::AppLog::count("model download failed: size"), 1);
    // A failed download must leave the earlier choice as it was and start no model.
    EXPECT_EQ(ModelChoice::selectedID(), "turbo");
    EXPECT_TRUE(started.empty());
}

TEST_F(PrefsWindowModelDownloadTest, ADownloadedArchiveIsUnpackedAwayFromTheMainThreadThenSelected) {
    controller->downloadModel(entry("parakeet-tdt-v3"));
    ASSERT_EQ(downloads.size(), 1u);
    downloads[0].done(true, std::nullopt);
    // Read before the queue is drained: the line must already be shown while the unpacking still
    // waits to run.
    EXPECT_EQ(model().progressText.get().resolved(), "Unpacking the model…");
    clock.runUntilIdle();
    ASSERT_EQ(unpacked.size(), 1u);
    EXPECT_EQ(unpacked[0].first, models / ".parakeet-tdt-v3.download");
    EXPECT_EQ(unpacked[0].second, models / "parakeet-tdt-v3");
    EXPECT_EQ(ModelChoice::selectedID(), "parakeet-tdt-v3");
    EXPECT_THAT(started, ElementsAre("parakeet-tdt-v3"));
    EXPECT_TRUE(model().modelsEnabled.get());
    EXPECT_EQ(model().footer.get().resolved(), "Starting the model…");

    // From here on unpacking fails although the download itself succeeds. The single notice then
    // comes from this second round, so the first one gave none.
    archiveError = "A model file is damaged.";
    controller->downloadModel(entry("parakeet-tdt-v3"));
    downloads.back().done(true, std::nullopt);
    clock.runUntilIdle();
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(testing::AppLog::count("model download failed: A model file is damaged."), 1);
}

TEST_F(PrefsWindowModelDownloadTest,
       TheStartWatchClearsAtTheFirstReadyAnswerAndGivesUpAfterThirtyFiveSeconds) {
    controller->watchModelStart(entry("turbo"));
    EXPECT_EQ(model().footer.get().resolved(), "Starting the model…");
    // Not ready for 10 s, then ready: the next tick clears the line and the watch ends.
    clock.advance(10);
    // Checks go out every 1.5 s, whether or not earlier ones were answered: 10 s gives six, the
    // last at 9 s. The next 1.5 s reaches 11.5 s and adds the seventh, sent at 10.5 s.
    ASSERT_EQ(readyChecks.size(), 6u);
    for (auto& check : readyChecks) {
        check(false);
    }
    EXPECT_EQ(model().footer.get().resolved(), "Starting the model…");
    clock.advance(1.5);
    ASSERT_EQ(readyChecks.size(), 7u);
    readyChecks.back()(true);
    EXPECT_EQ(model().footer.get().resolved(), "");
    // Six seconds would hold four more checks if the watch were still running.
    clock.advance(6);
    EXPECT_EQ(readyChecks.size(), 7u) << "the watch ended";

    readyChecks.clear();
    controller->watchModelStart(entry("turbo"));
    // 23 checks of 1.5 s reach 34.5 s, just under the limit of 35 s. The 24th comes at 36 s, and
    // its negative answer ends the watch with the message.
    for (int tick = 0; tick < 23; ++tick) {
        clock.advance(1.5);
        readyChecks.back()(false);
    }
    EXPECT_EQ(model().footer.get().resolved(), "Starting the model…") << "34.5 s without an answer";
    clock.advance(1.5);
    readyChecks.back()(false);
    EXPECT_EQ(model().footer.get().resolved(), "The model does not respond. Try another one.");
    const std::size_t asked = readyChecks.size();
    clock.advance(6);
    EXPECT_EQ(readyChecks.size(), asked) << "the timer stopped";
}

TEST_F(PrefsWindowModelDownloadTest, AReplacedWatchsLateAnswerLeavesTheNewWatchAlone) {
    controller->watchModelStart(entry("turbo"));
    clock.advance(1.5);
    ASSERT_EQ(readyChecks.size(), 1u);
    // Another model chosen while the first check is still out.
    controller->watchModelStart(entry("tiny"));
    answerReadiness(0, true);
    EXPECT_EQ(model().footer.get().resolved(), "Starting the model…") << "an old ready answer clears nothing";

    controller->watchModelStart(entry("turbo"));
    // Nothing is answered during these 36 s, so the last check was sent past the limit. Its
    // negative answer would write the failure message if its watch were still the current one.
    clock.advance(36);
    const std::size_t stale = readyChecks.size() - 1;
    controller->watchModelStart(entry("tiny"));
    answerReadiness(stale, false);
    EXPECT_EQ(model().footer.get().resolved(), "Starting the model…")
        << "an old silence past the limit writes nothing";
    // The new watch still works after both late answers: its own first check clears the line.
    clock.advance(1.5);
    readyChecks.back()(true);
    EXPECT_EQ(model().footer.get().resolved(), "");
}

TEST_F(PrefsWindowModelDownloadTest, ClosingTheWindowEndsTheStartWatch) {
    controller->show();
    controller->watchModelStart(entry("turbo"));
    controller->windowWillClose();
    // Counted after closing; the 6 s that follow would bring four checks from a watch left
    // running.
    const std::size_t asked = readyChecks.size();
    clock.advance(6);
    EXPECT_EQ(readyChecks.size(), asked);
}

} // namespace
} // namespace marlet
