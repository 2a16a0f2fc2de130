/*
 * Checks live typing's three controls: the switch, the engine choice and the install of its
 * streaming model. The fixture's readiness value decides whether a model counts as usable,
 * installs collects the started installs with their callbacks, and workerLaunches counts the calls
 * to the worker. A test sets readiness first, acts through the controller, and then compares the
 * stored setting, the model and the count, which have to agree.
 */
#include "platform/foundation/Defaults.hpp"
#include "recognition/NativePilot.hpp"
#include "settingswindow/tests/PrefsWindowModelsFixture.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class PrefsWindowStreamingTest : public testing::PrefsWindowModelsTest {
protected:
    PrefsState& model() { return controller->state(); }
    // Empty when nothing is stored, which the tests tell apart from a stored false.
    static std::optional<bool> storedOn() {
        return platform::Defaults::standard().boolValue(NativePilot::enabledKey);
    }
    // Ends the latest install: no error means success. The running flag drops before the callback,
    // so the controller finds no install going on when it handles the end.
    void finishInstall(std::optional<InterfaceText> error) {
        ASSERT_FALSE(installs.empty());
        installRunning = false;
        installs.back().done(std::move(error));
    }
};

TEST_F(PrefsWindowStreamingTest, LiveTypingSwitchesOnOnlyWithAReadyModel) {
    (void)platform::Defaults::standard().remove(NativePilot::enabledKey);
    controller->setNativePilotOn(true);
    EXPECT_EQ(storedOn(), std::nullopt) << "nothing is stored";
    EXPECT_FALSE(model().nativePilotOn.get());
    EXPECT_EQ(workerLaunches, 0);

    // Another reason for refusal gives its own status text, and the switch still stays off.
    readiness = NativePilotAssetReadiness::runtimeMissing;
    controller->setNativePilotOn(true);
    EXPECT_EQ(model().nativePilotStatus.get().resolved(),
              "This Marlet build does not contain the streaming runtime.");

    readiness = NativePilotAssetReadiness::ready;
    controller->setNativePilotOn(true);
    EXPECT_EQ(storedOn(), true);
    EXPECT_TRUE(model().nativePilotOn.get());
    EXPECT_EQ(workerLaunches, 1);
    controller->setNativePilotOn(false);
    EXPECT_EQ(storedOn(), false);
    // The count rises on switching off as well, from 1 to 2, since the worker is also called to
    // stop it.
    EXPECT_EQ(workerLaunches, 2) << "the worker is told to shut down";
}

TEST_F(PrefsWindowStreamingTest, TheEngineChoiceSwitchesLiveTypingOffWithoutAUsableModel) {
    (void)platform::Defaults::standard().set(NativePilot::enabledKey, true);
    // The model is set to on with a known text, so that any change made by the refused engine
    // would show.
    model().nativePilotOn.set(true);
    model().nativePilotStatus.set(InterfaceText::verbatim("as it was"));
    controller->setNativePilotEngine("whisper-stream");
    EXPECT_EQ(model().nativePilotStatus.get().resolved(), "as it was") << "an unknown engine changes nothing";
    EXPECT_EQ(workerLaunches, 0);

    readiness = NativePilotAssetReadiness::modelInvalid;
    controller->setNativePilotEngine("parakeet");
    EXPECT_EQ(platform::Defaults::standard().string(NativePilot::engineKey), "parakeet");
    // The choice of engine is kept even though its model is unusable; only live typing goes off.
    EXPECT_EQ(storedOn(), false);
    EXPECT_FALSE(model().nativePilotOn.get());
    EXPECT_FALSE(model().nativePilotReady.get());
    EXPECT_EQ(model().nativePilotStatus.get().resolved(),
              "The streaming model is incomplete. Download it again.");

    (void)platform::Defaults::standard().set(NativePilot::enabledKey, true);
    // Readiness is still modelInvalid, yet this engine counts as ready and leaves the stored
    // switch on.
    controller->setNativePilotEngine("nemotron");
    EXPECT_EQ(model().nativePilotEngine.get(), "nemotron");
    EXPECT_TRUE(model().nativePilotReady.get()) << "its model is not this page's to fetch";
    EXPECT_EQ(storedOn(), true);
    // One call for each accepted engine, none for the unknown one.
    EXPECT_EQ(workerLaunches, 2);
}

TEST_F(PrefsWindowStreamingTest, OneInstallRunsAtATimeAndItsProgressCountsBinaryBytes) {
    model().nativePilotProgress.set(0.7); // of an earlier install
    controller->installStreamingModel(true);
    EXPECT_EQ(model().nativePilotProgress.get(), 0.0);
    controller->installStreamingModel(true);
    // A different argument does not get past the running install either.
    controller->installStreamingModel(false);
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_TRUE(model().nativePilotBusy.get());
    EXPECT_EQ(model().nativePilotStatus.get().resolved(), "Preparing download…");

    // 10485760 / 1048576 = 10 MB, and the known size 713975456 / 1048576 = 680.9 MB. The fraction
    // 0.0147 is shown as 1%.
    installs[0].progress(10485760, 0, 0.0147);
    EXPECT_DOUBLE_EQ(model().nativePilotProgress.get(), 0.0147);
    EXPECT_EQ(model().nativePilotStatus.get().resolved(), "Downloading: 1% (10 MB / 680.9 MB)")
        << "no expected size: the model's known size";
    // With all bytes there, the text moves on to the file check instead of showing 100%.
    installs[0].progress(713975456, 713975456, 1.0);
    EXPECT_EQ(model().nativePilotStatus.get().resolved(), "Checking the downloaded file…");
}

TEST_F(PrefsWindowStreamingTest, AFinishedInstallSwitchesLiveTypingOnOnlyForTheParakeetEngine) {
    controller->installStreamingModel(true);
    // Changed before the install ends, because its end switches live typing on only with a ready
    // model.
    readiness = NativePilotAssetReadiness::ready;
    finishInstall(std::nullopt);
    EXPECT_FALSE(model().nativePilotBusy.get());
    EXPECT_EQ(storedOn(), true);
    EXPECT_TRUE(model().nativePilotOn.get());
    EXPECT_EQ(workerLaunches, 1);
    EXPECT_EQ(model().nativePilotStatus.get().resolved(), "Model downloaded");

    // The engine changed while the model downloaded.
    (void)platform::Defaults::standard().remove(NativePilot::enabledKey);
    readiness = NativePilotAssetReadiness::modelMissing;
    controller->installStreamingModel(true);
    controller->setNativePilotEngine("nemotron");
    // Counted after the engine change, which calls the worker itself, so only a call made by the
    // install's end could raise it.
    const int launches = workerLaunches;
    readiness = NativePilotAssetReadiness::ready;
    finishInstall(std::nullopt);
    EXPECT_EQ(model().nativePilotStatus.get().resolved(), "Model downloaded");
    EXPECT_EQ(storedOn(), std::nullopt);
    EXPECT_EQ(workerLaunches, launches) << "no worker starts";
}

TEST_F(PrefsWindowStreamingTest, AFailedInstallShowsItsReasonInBothPlaces) {
    controller->installStreamingModel(false);
    finishInstall(DownloadFailure{DownloadFailure::Kind::connection, "the host did not answer"}.text());
    EXPECT_FALSE(model().nativePilotBusy.get());
    // The text is chosen by the kind of failure; the detail given above does not appear in it.
    const std::string told = "The download broke off. Check your internet connection and try again.";
    EXPECT_EQ(model().nativePilotStatus.get().resolved(), told);
    EXPECT_EQ(model().modelStorageError.get().resolved(), told);
    EXPECT_EQ(workerLaunches, 0);
}

} // namespace
} // namespace marlet
