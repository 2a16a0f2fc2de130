/*
 * Routes a dictation's final text to a recogniser and picks the next step when the worker's final
 * comes back empty. The functions current and usesBridge gather the live settings and hand them to
 * destination, which holds the routing rule. After an empty final, stepAfterPass judges a second
 * pass, stepAfterSpeechCheck judges its speech check, and emptyFinalLog reports both. No state is
 * kept between calls.
 */
#include "dictation/DictationFinalRoute.hpp"

#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/RawValues.hpp"

#include <algorithm>

namespace marlet::DictationFinalRoute {
namespace {

constexpr platform::RawValues<Destination, 3> destinationNames{{{
    {Destination::bridge, "bridge"},
    {Destination::sherpa, "sherpa"},
    {Destination::whisper, "whisper"},
}}};

constexpr double bytesPerSecond = 32000;

// The worker engine is fixed to parakeet here, so for a sherpa model only asset readiness and the
// final-pass switch decide between bridge and sherpa.
Destination currentFor(std::optional<ASREngine> engine) {
    return destination(engine, NativePilotEngine::parakeet,
                       NativePilotAssets::readiness() == NativePilotAssetReadiness::ready, sherpaFinalPass());
}

} // namespace

std::string_view name(Destination destination) {
    return destinationNames.rawValue(destination);
}

bool sherpaFinalPass() {
    return platform::Defaults::standard().boolValue(sherpaFinalPassKey).value_or(false);
}

Destination destination(std::optional<ASREngine> selectedEngine, NativePilotEngine workerEngine,
                        bool streamingAssetsReady, bool sherpaFinalPass) {
    if (selectedEngine != ASREngine::sherpa) {
        return Destination::whisper;
    }
    const bool bridge =
        NativePilotEngines::rawValue(workerEngine) == "parakeet" && streamingAssetsReady && !sherpaFinalPass;
    return bridge ? Destination::bridge : Destination::sherpa;
}

Destination current() {
    auto selected = ModelChoice::selected();
    return currentFor(selected ? std::optional(selected->engine) : std::nullopt);
}

bool usesBridge() {
    return currentFor(ASREngine::sherpa) == Destination::bridge;
}

// The runtime is tested first, so when both are missing the reason names the runtime; weights are
// of no use without it.
Net netDecision(bool weightsPresent, bool runtimeLoaded) {
    if (!runtimeLoaded) {
        return Net::refuse("the sherpa-onnx runtime did not load in this build, so the in-process ONNX net "
                           "does not exist here");
    }
    if (weightsPresent) {
        return Net::sherpaNet();
    }
    return Net::refuse(
        "the int8 ONNX weights are not on this machine - since 23.09 a fresh install downloads "
        "the bridge weights only, and the net returns as soon as the ONNX model is chosen in "
        "Settings");
}

bool waitsForWorkerFinal(bool voiceCommand, bool quietRecording, bool sherpaModelSelected) {
    return !voiceCommand && (!quietRecording || sherpaModelSelected);
}

bool acceptsWorkerText(bool workerReturnedText, bool conditionA, bool conditionB) {
    return workerReturnedText && conditionA && conditionB;
}

// noAnswer outranks the count, which is then ignored. Zero characters is an answer, but not yet
// taken as silence, hence the speech check.
EmptyFinalStep stepAfterPass(std::int64_t passCharacters, bool noAnswer) {
    if (noAnswer) {
        return EmptyFinalStep::net;
    }
    return passCharacters > 0 ? EmptyFinalStep::deliver : EmptyFinalStep::speechCheck;
}

// Only a known figure below the threshold avoids the net: 127 ms gives answer, 128 ms gives net,
// and unknown gives net whatever the number says.
EmptyFinalStep stepAfterSpeechCheck(std::int64_t speechMilliseconds, bool unknown) {
    return !unknown && speechMilliseconds < speechThresholdMilliseconds ? EmptyFinalStep::answer
                                                                        : EmptyFinalStep::net;
}

std::optional<std::string> workerRefusal(bool parakeetWorkerRunning, bool workerReady, bool sessionOpen,
                                         bool meetingStretchPending) {
    if (!parakeetWorkerRunning) {
        return "the worker is not running";
    }
    if (!workerReady) {
        return "the worker is still starting";
    }
    if (sessionOpen) {
        return "another dictation holds the worker";
    }
    if (meetingStretchPending) {
        return "a meeting stretch holds or waits for the worker";
    }
    return std::nullopt;
}

// Two seconds plus a fifth of the audio's length: 320000 bytes are 10 s and give 4 s. The cap of
// 120 s is reached at 590 s of audio; a negative count is taken as 0 and gives 2 s.
double bridgePassSeconds(std::int64_t bytes) {
    return std::min(2 + 0.2 * static_cast<double>(std::max<std::int64_t>(bytes, 0)) / bytesPerSecond, 120.0);
}

std::string emptyFinalLog(std::optional<std::int64_t> passCharacters,
                          std::optional<std::int64_t> passMilliseconds,
                          const std::optional<SpeechCheck>& speech, EmptyFinalStep step) {
    // For 0 characters in 340 ms, 96 ms of speech found in 12 ms and the step answer, the line
    // reads: empty final: worker pass 0 chars (340 ms) -> speech 96 ms (VAD 12 ms) -> net skipped.
    std::string line = "empty final: worker pass ";
    line += passCharacters ? std::to_string(*passCharacters) + " chars" : "no answer";
    if (passMilliseconds) {
        line += " (" + std::to_string(*passMilliseconds) + " ms)";
    }
    line += " -> speech ";
    if (!speech) {
        line += "not checked";
    } else {
        line += speech->milliseconds ? std::to_string(*speech->milliseconds) + " ms" : "unknown";
        line += " (VAD " + std::to_string(speech->checkMilliseconds) + " ms)";
    }
    return line + " -> net " + (step == EmptyFinalStep::net ? "loaded" : "skipped");
}

} // namespace marlet::DictationFinalRoute
