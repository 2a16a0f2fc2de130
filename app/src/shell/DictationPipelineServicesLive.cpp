// The live services of the dictation pipeline: the worker client, the Whisper server, the
// in-process recogniser, the shell's settings, health, statistics and the screen reply all sit
// above the dictation area, so they are wired here at the top.
#include "ParakeetEncoderLimit.hpp"
#include "audio/Recorder.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "common/RecognitionLanguage.hpp"
#include "diagnostics/Health.hpp"
#include "dictation/DictationPipelineServices.hpp"
#include "dictation/SpeechPresence.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "polish/RewriteGuard.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SherpaEngine.hpp"
#include "recognition/WhisperCaptionArtifact.hpp"
#include "recognition/WhisperCodeSwitchingRecovery.hpp"
#include "recognition/WhisperEndpoint.hpp"
#include "recognition/WhisperRequest.hpp"
#include "recognition/WhisperText.hpp"
#include "screenreply/ReplyCommand.hpp"
#include "screenreply/ReplyTarget.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "shell/AppState.hpp"
#include "stats/MonthlyStats.hpp"

namespace marlet {
namespace {

using Services = DictationPipelineServices;

// Unpacks the worker's result into the two arguments the pipeline expects. The result arrives by
// value, so both fields can be moved out of it; its other contents do not reach the pipeline.
NativePilot::Completion workerCompletion(Services::WorkerCompletion completion) {
    return [completion = std::move(completion)](NativePilotCompletion done) {
        completion(std::move(done.text), std::move(done.liveTyping));
    };
}

// Translates in both directions: the request goes out through the pipeline's sender unchanged, and
// the transport's result comes back as the recovery's own reply type. The status is empty when
// there was no response, and failed reports a transport error alone, so an answer with status 500
// and no error arrives as status 500 with failed false.
WhisperCodeSwitchingRecovery::Send cropSend(Services::CropSend send) {
    return [send = std::move(send)](platform::Http::Request request,
                                    std::function<void(WhisperCodeSwitchingRecovery::Reply)> handler) {
        send(std::move(request), [handler = std::move(handler)](RecognitionTransport::Result result) {
            WhisperCodeSwitchingRecovery::Reply reply;
            reply.body = std::move(result.body);
            reply.status = result.response ? std::optional(result.response->status) : std::nullopt;
            reply.failed = result.error.has_value();
            handler(std::move(reply));
        });
    };
}

// Gives the pipeline the kind as text and carries the whole command along type-erased, so the
// dictation area need not know ReplyCommand. runScreenCommand casts it back.
Services::ScreenCommand screenCommandOf(const ReplyCommand& command) {
    return {std::string(rawValue(command.kind)), command};
}

// Fills the entries that reach the recognition worker and the local server, along with the choices
// of language, model and route. Plain functions are assigned directly; calls on a shared object
// are wrapped so that it is looked up at each call.
void addWorkerAndServer(Services& s) {
    s.takeLiveReceipt = [](const Services::Path& file) {
        return NativePilot::shared().takeLiveHandoff(file);
    };
    // The returned value is the worker client's own, passed through, while the text arrives
    // separately through the completion.
    s.finishSession = [](const Services::Path& file, const std::string& wav,
                         const std::optional<std::string>& language, Services::WorkerCompletion completion) {
        return NativePilot::shared().finishSession(file, wav, language,
                                                   workerCompletion(std::move(completion)));
    };
    s.cancelSession = [](const Services::Path& file) { NativePilot::shared().cancelSession(file); };
    s.askBridge = [](const Services::Path& file, const std::string& wav,
                     const std::optional<std::string>& language, bool wholeFile,
                     Services::WorkerCompletion completion) {
        return NativePilot::shared().askBridge(file, wav, language, wholeFile,
                                               workerCompletion(std::move(completion)));
    };
    s.forcedLanguage = RecognitionLanguage::forcedCode;
    s.selectedModel = ModelChoice::selected;
    s.finalRoute = DictationFinalRoute::current;
    s.pressGeneration = MarletRuntimeSafety::currentPressGeneration;
    s.inferenceURL = localWhisperInferenceURL;
    // The file name is the same for each upload, whatever the recording is called on disk.
    s.multipartBody = [](std::string_view boundary, std::string_view audio, const Services::Fields& fields) {
        return WhisperRequest::multipartBody(boundary, "rec.wav", audio, fields);
    };
    s.prepareSidecar = [] {
        auto& server = ServerManager::shared();
        // Read before the preparation, so the caller learns how the server stood when the request
        // came, whatever prepareForRequest changes. Swapping the two lines could lose that answer.
        const bool parked = server.isParked();
        server.prepareForRequest();
        return parked;
    };
    // Nothing here ties a begin to its end; the pipeline has to call both.
    s.beginSidecarRequest = [] { ServerManager::shared().beginSidecarRequest(); };
    s.endSidecarRequest = [] { ServerManager::shared().endSidecarRequest(); };
    s.ensureSidecarRunning = [] { ServerManager::shared().ensureRunning(); };
    s.waitUntilAnswering = [](double seconds) { return ServerManager::shared().waitUntilAnswering(seconds); };
}

// Fills the entries that judge or convert recognised text and those that run the in-process
// recogniser.
void addAnswersAndRecogniser(Services& s) {
    s.acceptedText = WhisperText::dictationText;
    s.rawText = WhisperText::rawSegmentsText;
    // Turns the artifact's kind into text, so the pipeline does not depend on the enum. Empty
    // means that no artifact was found.
    s.captionArtifact = [](std::string_view answer, std::string_view raw) -> std::optional<std::string> {
        const auto kind = WhisperCaptionArtifact::kindInAnswer(answer, raw);
        return kind ? std::optional(std::string(WhisperCaptionArtifact::rawValue(*kind))) : std::nullopt;
    };
    s.isRepetitionLoop = looksLikeRepetitionLoop;
    s.textJSON = SherpaEngine::textJSON;
    // The standard timing and the empty third argument are fixed here; the pipeline supplies the
    // rest, with its sender wrapped by cropSend.
    s.codeSwitchRecovery = [](std::string first, std::string_view recording, std::string server,
                              std::function<bool()> stillCurrent, Services::CropSend send,
                              std::function<void(std::string)> completion) {
        WhisperCodeSwitchingRecovery::run(std::move(first), recording, std::nullopt, std::move(server),
                                          WhisperCodeSwitchingRecovery::Timing::standard(),
                                          std::move(stillCurrent), cropSend(std::move(send)),
                                          std::move(completion));
    };
    s.sherpaModelFolder = [](const ModelChoice& model) {
        return ServerManager::shared().sherpaModelFolder(model);
    };
    s.sherpaRuntimeLoaded = SherpaEngine::isAvailable;
    // A WAV that cannot be read gives an empty result, not an empty list of samples. The sample
    // rate travels with the samples because both the recogniser and the encoder limit need it.
    s.readWAVSamples = [](std::string_view wav) -> std::optional<Services::Samples> {
        auto read = SherpaEngine::readWAVSamples(wav);
        return read ? std::optional(Services::Samples{std::move(read->samples), read->sampleRate})
                    : std::nullopt;
    };
    s.recognizeSamples = [](const Services::Samples& samples, const std::string& folder) {
        return SherpaEngine::transcribe(samples.samples, samples.sampleRate, folder);
    };
    s.releaseSherpaAfterPass = SherpaEngine::releaseAfterSavedWAVPass;
    // The limit takes a signed 64-bit count, hence the cast from the container's size.
    s.encoderAccepts = [](std::size_t samples, int rate) {
        return ParakeetEncoderLimit::accepts(static_cast<std::int64_t>(samples), rate);
    };
    s.speechMilliseconds = SpeechPresence::check;
}

// Fills the entries that touch the application around the dictation: health counts, the bar, the
// recorder, statistics, screen commands and the rewrite check.
void addApp(Services& s) {
    // Events come by name. A name that the table does not know is dropped silently, so a misspelt
    // event shows up only as a count that never grows.
    s.countHealth = [](std::string_view event) {
        if (auto known = Health::eventNames.parse(event)) {
            Health::count(*known);
        }
    };
    s.flashBarError = [] { AppState::shared().flashBarError(); };
    s.flashBarWarning = [] { AppState::shared().flashBarWarning(); };
    s.warmUpRecorder = [] { Recorder::shared().warmUp(); };
    s.rebuildRecorder = [] { Recorder::shared().rearm(); };
    s.isRecording = isDictationRecording;
    s.recordStatistics = [](std::string_view text, std::optional<double> spoken, double audio,
                            double elapsed) { MonthlyStats::recordDictation(text, spoken, audio, elapsed); };
    // Empty when the transcript is no command, which leaves it to the pipeline as ordinary
    // dictation.
    s.screenCommand = [](std::string_view transcript,
                         bool isCommand) -> std::optional<Services::ScreenCommand> {
        const auto command = ReplyCommand::fromDictation(transcript, isCommand);
        return command ? std::optional(screenCommandOf(*command)) : std::nullopt;
    };
    s.runScreenCommand = [](const Services::ScreenCommand& command, const std::any& replyTarget) {
        // The pointer form of any_cast gives null for an empty or different value, so a command
        // without a target still runs, with nullopt in its place.
        const auto* target = std::any_cast<ReplyTarget>(&replyTarget);
        // The reference form throws std::bad_any_cast on a different type, so the command must be
        // one that screenCommandOf packed.
        ScreenReplyCoordinator::shared().run(std::any_cast<const ReplyCommand&>(command.command),
                                             target ? std::optional(*target) : std::nullopt);
    };
    s.guardRewrite = [](const std::string& output, const std::string& learned) {
        // The order turns round here: this entry takes the output first, accept takes the learned
        // text first. Both are strings, so the compiler would not notice a swap.
        return RewriteGuard::accept(learned, output, "Smart Cleanup");
    };
}

} // namespace

// The three helpers set separate entries, so their order does not matter. A new service has to be
// added to one of them, or it keeps its default value.
DictationPipelineServices DictationPipelineServices::live() {
    Services services;
    addWorkerAndServer(services);
    addAnswersAndRecogniser(services);
    addApp(services);
    return services;
}

} // namespace marlet
