// A saved recording recognised as a whole: the worker's bridge final, the in-process saved-WAV net,
// or the Whisper request.
#include "common/Log.hpp"
#include "delivery/NativePilotAudio.hpp"
#include "dictation/DictationPipelineRun.hpp"
#include "dictation/EngineIdle.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet::DictationPipeline {
namespace {

// None means the net can take the recording. Otherwise the reason from netDecision goes into the
// failure message.
std::optional<std::string> netUnavailableReason(bool folderPresent, bool runtimeLoaded) {
    auto net = DictationFinalRoute::netDecision(folderPresent, runtimeLoaded);
    if (net.kind == DictationFinalRoute::Net::Kind::sherpa) {
        return std::nullopt;
    }
    return net.reason;
}

// Runs off the main thread. Each way out either fails the run or hands one wrapped answer to
// screening, so the run is never left waiting.
void savedWAVNet(const RunPtr& run, const Receipt& receipt, double netStart) {
    const auto& use = run->use();
    const auto folder = run->model ? use.sherpaModelFolder(*run->model) : std::nullopt;
    // Checked before the WAV is decoded, so a refusal costs no inference. The use of *folder
    // further down relies on netDecision choosing sherpa only when the folder is present.
    if (auto reason = netUnavailableReason(folder.has_value(), use.sherpaRuntimeLoaded())) {
        fail({"the saved-WAV net could not take this dictation: " + *reason + ". Nothing was loaded", false,
              true, run});
        return;
    }
    Log::write("Saved-WAV net: the in-process Parakeet ONNX copy takes " +
               std::to_string(run->bytes().size()) + " bytes");
    const auto samples = use.readWAVSamples(run->bytes());
    if (!samples) {
        fail({"Parakeet input is not supported PCM WAV", false, true, run});
        return;
    }
    const auto text = use.recognizeSamples(*samples, *folder);
    // Comes before the result is looked at, so a failed pass on the bridge route releases the
    // recogniser too.
    if (use.finalRoute() == DictationFinalRoute::Destination::bridge) {
        use.releaseSherpaAfterPass();
    }
    auto wrapped = text ? use.textJSON(*text) : std::nullopt;
    if (!wrapped) {
        // Missing text and text that cannot be wrapped end in the same failure; asking the encoder
        // about the sample count and rate tells an overlong recording from other causes.
        const bool tooLong = !use.encoderAccepts(samples->samples.size(), samples->sampleRate);
        fail({"Parakeet inference or overlap verification failed", tooLong, true, run});
        return;
    }
    stage(*run, "Parakeet");
    EngineIdle::touchDictation();
    // On the model's own route the recogniser stays loaded until engine idle releases it.
    screenWrapped(run, std::move(*wrapped), millisecondsSince(netStart), receipt);
}

// A missing text and one that textJSON cannot wrap both send the saved audio on to
// recognizeSavedRecording. An empty but present text that wraps still counts as an answer and goes
// to screening.
void bridgeFinal(const RunPtr& run, std::size_t pcmBytes, double passStart, std::optional<std::string> text,
                 Receipt receipt) {
    const std::int64_t passMs = millisecondsSince(passStart);
    if (auto wrapped = text ? run->use().textJSON(*text) : std::nullopt) {
        stage(*run, "Parakeet bridge");
        Log::write("Dictation bridge finished " + std::to_string(pcmBytes) + " bytes in " +
                   std::to_string(passMs) + " ms, " + std::to_string(characters(*text)) + " characters");
        EngineIdle::touchDictation();
        screenWrapped(run, std::move(*wrapped), passMs, receipt);
        return;
    }
    Log::write("Dictation bridge returned no transcript on " + std::to_string(pcmBytes) + " bytes after " +
               std::to_string(passMs) + " ms; the saved audio goes to the net");
    run->timing().note("BRIDGE FAILED: the saved WAV goes to the in-process engine");
    recognizeSavedRecording(run, receipt);
}

} // namespace

void recognizeSavedRecording(const RunPtr& run, Receipt receipt) {
    if (run->sherpaModel) {
        // Taken before the work is queued, so the reported processing time includes the wait for a
        // thread.
        const double netStart = platform::Clock::active().uptime();
        onUserInitiated(
            [run, receipt = std::move(receipt), netStart] { savedWAVNet(run, receipt, netStart); });
        return;
    }
    whisperSavedRecording(run, std::move(receipt));
}

// False means no completion is coming and the caller must take another route: either the bytes
// hold no PCM data or askBridge asked nothing. The PCM is used just for its size in the log; the
// bridge gets the whole recording.
bool askBridgeFinal(const RunPtr& run) {
    const auto pcm = NativePilotAudio::pcmData(run->bytes());
    if (!pcm) {
        return false;
    }
    const double passStart = platform::Clock::active().uptime();
    return run->use().askBridge(
        run->request.recordingURL, run->bytes(), run->language, false,
        [run, pcmBytes = pcm->size(), passStart](std::optional<std::string> text, Receipt receipt) {
            bridgeFinal(run, pcmBytes, passStart, std::move(text), std::move(receipt));
        });
}

// Attempt 1 and the unset repeat both keep screenAnswer from scheduling an empty retry, which is
// meant for Whisper requests.
void screenWrapped(const RunPtr& run, std::string wrapped, std::int64_t processingMs, Receipt receipt) {
    Answer answer;
    answer.bytes = std::move(wrapped);
    answer.processingMs = processingMs;
    answer.attempt = 1;
    answer.receipt = std::move(receipt);
    screenAnswer(run, std::move(answer));
}

} // namespace marlet::DictationPipeline
