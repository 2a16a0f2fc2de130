/*
 * Checks what voiceModelReady reports as lacking for a Parakeet and for a Whisper model while
 * files and one setting change around it. The tests build up their state in steps, such as writing
 * a runtime, flipping the final pass or adding model files, and ask again after a step, so the
 * order of the statements is part of what they check. They are compiled only where both model
 * directories are defined.
 */
#include "dictation/DictationFinalRoute.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "onboarding/tests/CatalogueEntry.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/AppTest.hpp"

#include <filesystem>
#include <gtest/gtest.h>

#if defined(MARLET_NATIVE_PILOT_DIR) && defined(MARLET_TONE_MODELS_DIR)
#include "recognition/tests/NativePilotBundle.hpp"
#include "standins/sherpa/src/ToneParakeetFolder.hpp"

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Need = DictationProvisioning::Need;

// What a model lacks, read from the disk and the settings as they stand.
class VoiceModelReadyTest : public testing::InstalledAppTest {
protected:
    const fs::path models = home() / ".whisper-models";
    const ModelChoice parakeet =
        testing::catalogueEntry("parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa);
    const ModelChoice whisper =
        testing::catalogueEntry("whisper-small", "ggml-small.bin", ASREngine::whisper);

    // Writes plain text where the runtime library belongs. In the first test this alone moves the
    // answer for Parakeet from sherpaArchive to bridgeWeights.
    void shipRuntime() const {
        const fs::path runtime = NativePilotAssets::runtimeLibraryURL();
        fs::create_directories(runtime.parent_path());
        ASSERT_TRUE(platform::Files::writeAtomically(runtime, "library"));
    }
    // The value stays in the standard defaults after the call, so a test that turns it on has to
    // turn it off before checking something else.
    void finalPass(bool on) const {
        ASSERT_TRUE(platform::Defaults::standard().set(DictationFinalRoute::sherpaFinalPassKey, on));
    }
};

TEST_F(VoiceModelReadyTest, AParakeetModelNeedsTheStreamingWeightsOnlyWhileTheWorkerCanMakeItsFinals) {
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(parakeet), Need::sherpaArchive)
        << "no streaming runtime";
    shipRuntime();
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(parakeet), Need::bridgeWeights);
    // Nothing on disk changes here. The setting alone takes the answer from bridgeWeights back to
    // sherpaArchive, so the runtime written above does not help while the final pass is on.
    finalPass(true);
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(parakeet), Need::sherpaArchive);
    finalPass(false);

    // Parakeet's filename names a folder, which must exist before its files are written into it.
    // No streaming weights have been added, so the answer below comes from the model's own files.
    fs::create_directories(models / parakeet.filename);
    ASSERT_TRUE(standins::sherpa::ToneParakeetFolder::write((models / parakeet.filename).string()));
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(parakeet), Need::nothing) << "its own files on disk";
}

TEST_F(VoiceModelReadyTest, ReadyStreamingAssetsServeAParakeetModel) {
    testing::installNativePilot(bundle.path());
    // An assertion rather than an expectation: if the installed bundle is not ready, the two
    // answers below would prove nothing.
    ASSERT_EQ(NativePilotAssets::readiness(), NativePilotAssetReadiness::ready);
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(parakeet), Need::nothing);
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(whisper), Need::whisperModel)
        << "a Whisper model never rides on the streaming weights";
}

TEST_F(VoiceModelReadyTest, AWhisperModelNeedsOnlyItsFile) {
    // The runtime is in place before the first question, so the whisperModel answer shows that it
    // does not count towards a Whisper model.
    shipRuntime();
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(whisper), Need::whisperModel);
    fs::create_directories(models);
    ASSERT_TRUE(platform::Files::writeAtomically(models / whisper.filename, "model"));
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(whisper), Need::nothing);
    EXPECT_EQ(PermissionsOnboarding::voiceModelReady(parakeet), Need::bridgeWeights)
        << "another model's file counts for nothing";
}

} // namespace
} // namespace marlet
#endif
