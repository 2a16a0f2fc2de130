/*
 * Covers the decisions about who recognises a finished recording and what happens when the answer
 * is empty. The first group picks the destination and says whether to wait for the worker and
 * accept its text. The second leads from an empty pass, directly or through a speech check, to the
 * fallback net or to an empty answer. Most of these functions work on plain arguments; the
 * settings test at the end checks the ones that read stored values.
 */
#include "dictation/DictationFinalRoute.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using namespace DictationFinalRoute;
using Engine = NativePilotEngine;

TEST(DictationFinalRouteTest, TheDestinationOfAFinal) {
    struct Case {
        std::optional<ASREngine> selected;
        Engine worker;
        bool assetsReady;
        bool sherpaPass;
        Destination destination;
    };
    // The bridge needs everything at once: sherpa selected, a Parakeet worker, its assets ready
    // and the sherpa pass off. Changing one of the last three falls back to sherpa, while no
    // selection is treated like whisper.
    const Case cases[] = {
        {std::nullopt, Engine::parakeet, true, false, Destination::whisper},
        {ASREngine::whisper, Engine::parakeet, true, false, Destination::whisper},
        {ASREngine::sherpa, Engine::parakeet, true, false, Destination::bridge},
        {ASREngine::sherpa, Engine::parakeet, true, true, Destination::sherpa},
        {ASREngine::sherpa, Engine::parakeet, false, false, Destination::sherpa},
        {ASREngine::sherpa, Engine::nemotron, true, false, Destination::sherpa},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(destination(c.selected, c.worker, c.assetsReady, c.sherpaPass), c.destination)
            << name(c.destination);
    }
}

TEST(DictationFinalRouteTest, TheNetAndTheWaitForTheWorker) {
    const std::string noRuntime =
        "the sherpa-onnx runtime did not load in this build, so the in-process ONNX net "
        "does not exist here";
    EXPECT_EQ(netDecision(true, false), Net::refuse(noRuntime));
    // With both the weights and the runtime missing, the runtime is named, since weights would be
    // of no use without it.
    EXPECT_EQ(netDecision(false, false), Net::refuse(noRuntime));
    EXPECT_EQ(netDecision(true, true), Net::sherpaNet());
    EXPECT_EQ(
        netDecision(false, true),
        Net::refuse("the int8 ONNX weights are not on this machine - since 23.09 a fresh install downloads "
                    "the bridge weights only, and the net returns as soon as the ONNX model is chosen in "
                    "Settings"));

    // The last flag decides for a quiet recording: Parakeet waits, Whisper does not. An ordinary
    // recording waits even when that flag is false.
    EXPECT_FALSE(waitsForWorkerFinal(true, false, true)) << "a voice command";
    EXPECT_TRUE(waitsForWorkerFinal(false, true, true)) << "a quiet Parakeet recording";
    EXPECT_FALSE(waitsForWorkerFinal(false, true, false)) << "a quiet Whisper recording";
    EXPECT_TRUE(waitsForWorkerFinal(false, false, false));
    // All three conditions are required; each of the next three lines clears a different one.
    EXPECT_TRUE(acceptsWorkerText(true, true, true));
    EXPECT_FALSE(acceptsWorkerText(true, true, false));
    EXPECT_FALSE(acceptsWorkerText(true, false, true));
    EXPECT_FALSE(acceptsWorkerText(false, true, true));
}

TEST(DictationFinalRouteTest, TheStepsAfterAnEmptyFinal) {
    // An empty pass goes straight to the net if the second argument is true and to the speech
    // check otherwise. One character is already enough to deliver.
    EXPECT_EQ(stepAfterPass(0, true), EmptyFinalStep::net);
    EXPECT_EQ(stepAfterPass(0, false), EmptyFinalStep::speechCheck);
    EXPECT_EQ(stepAfterPass(1, false), EmptyFinalStep::deliver);
    // The boundary belongs to the net: 127 ends with the empty answer, 128 loads it. A true second
    // argument loads it even with no speech measured.
    EXPECT_EQ(stepAfterSpeechCheck(127, false), EmptyFinalStep::answer);
    EXPECT_EQ(stepAfterSpeechCheck(128, false), EmptyFinalStep::net);
    EXPECT_EQ(stepAfterSpeechCheck(0, true), EmptyFinalStep::net);

    // The line keeps similar cases apart: "no answer" is not 0 chars, and "not checked" (no
    // SpeechCheck) is not "unknown" (a check without a speech value). A missing duration drops its
    // brackets.
    EXPECT_EQ(emptyFinalLog(std::nullopt, std::nullopt, std::nullopt, EmptyFinalStep::net),
              "empty final: worker pass no answer -> speech not checked -> net loaded");
    EXPECT_EQ(emptyFinalLog(0, 850, SpeechCheck{40, 310}, EmptyFinalStep::answer),
              "empty final: worker pass 0 chars (850 ms) -> speech 40 ms (VAD 310 ms) -> net skipped");
    EXPECT_EQ(emptyFinalLog(std::nullopt, 1200, SpeechCheck{std::nullopt, 2000}, EmptyFinalStep::net),
              "empty final: worker pass no answer (1200 ms) -> speech unknown (VAD 2000 ms) -> net loaded");
}

TEST(DictationFinalRouteTest, WhyTheWorkerCannotTakeAPassAndHowLongAPassMayTake) {
    // The first obstacle that applies is the one reported. Each row clears the reason named before
    // it, which brings out the next, until nothing is left to refuse.
    EXPECT_EQ(workerRefusal(false, false, true, true), "the worker is not running");
    EXPECT_EQ(workerRefusal(true, false, true, true), "the worker is still starting");
    EXPECT_EQ(workerRefusal(true, true, true, true), "another dictation holds the worker");
    EXPECT_EQ(workerRefusal(true, true, false, true), "a meeting stretch holds or waits for the worker");
    EXPECT_EQ(workerRefusal(true, true, false, false), std::nullopt);

    EXPECT_EQ(bridgePassSeconds(0), 2);
    EXPECT_EQ(bridgePassSeconds(-64000), 2);
    // These values fit a base of 2 plus 1 for each 160000 of input: 1920000 gives 2 + 12 = 14, and
    // 18880000 gives 2 + 118 = 120, exactly the cap. Negative input counts as zero.
    EXPECT_EQ(bridgePassSeconds(60 * 32000), 14);
    EXPECT_EQ(bridgePassSeconds(590 * 32000), 120);
    EXPECT_EQ(bridgePassSeconds(3600 * 32000), 120);
}

using DictationFinalRouteSettingsTest = testing::AppTest;

TEST_F(DictationFinalRouteSettingsTest, TheCurrentRouteReadsTheChoiceAndTheSwitch) {
    EXPECT_FALSE(sherpaFinalPass());
    // No streaming model here: a Parakeet choice is recognised in process.
    EXPECT_EQ(current(), Destination::sherpa);
    EXPECT_FALSE(usesBridge());
    ModelChoice::storeSelectedID("no-such-model");
    // A stored id that matches no model is not an error; it leads to whisper.
    EXPECT_EQ(current(), Destination::whisper);
    (void)platform::Defaults::standard().set(sherpaFinalPassKey, true);
    EXPECT_TRUE(sherpaFinalPass());
}

} // namespace
} // namespace marlet
