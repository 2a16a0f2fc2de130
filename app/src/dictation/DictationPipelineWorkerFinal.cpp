// The worker's final of a streaming session, and the checks an empty final gets before it is
// believed: a whole-file pass on the worker, then Silero.
#include "common/Log.hpp"
#include "dictation/DictationPipelineRun.hpp"
#include "dictation/EngineIdle.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet::DictationPipeline {
namespace {

using Step = DictationFinalRoute::EmptyFinalStep;

// True for an empty text as well, since nothing is found there either.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// The receipt travels on, so the net's answer still knows the live typing of this recording.
void toNet(const RunPtr& run, const Receipt& receipt, std::string note) {
    run->timing().note(std::move(note));
    recognizeSavedRecording(run, receipt);
}

// Last check of an empty final. If the step is not the net, the worker's own text is delivered as
// it was, with a processing time that counts from the start of the whole-file pass and so includes
// this check.
void emptyFinalSpeechCheck(const RunPtr& run, std::string workerText, std::int64_t characters,
                           std::int64_t passMs, double checkStart, double passStart, Receipt receipt) {
    const auto speech =
        run->use().speechMilliseconds(run->bytes(), checkStart + DictationFinalRoute::speechCheckSeconds);
    const DictationFinalRoute::SpeechCheck check{speech, millisecondsSince(checkStart)};
    // Unknown speech is passed as 0 with the flag set, so the decision can tell it from a measured
    // 0 ms.
    const Step step = DictationFinalRoute::stepAfterSpeechCheck(speech.value_or(0), !speech);
    Log::write(DictationFinalRoute::emptyFinalLog(characters, passMs, check, step));
    if (step == Step::net) {
        toNet(run, receipt, "Empty final: the whole-file pass is empty, Silero hears speech; the net");
        return;
    }
    stage(*run, "Native streaming");
    if (auto wrapped = run->use().textJSON(workerText)) {
        screenWrapped(run, std::move(*wrapped), millisecondsSince(passStart), receipt);
    } else {
        toNet(run, receipt, "Empty final: the whole-file pass is empty, Silero hears speech; the net");
    }
}

// Judges the whole-file pass in three ways: the net if it failed, delivery of its text, or else
// the speech check on the worker's text.
void emptyFinalNoAnswer(const RunPtr& run, std::string workerText, double passStart,
                        std::optional<std::string> text, Receipt receipt) {
    const std::int64_t passMs = millisecondsSince(passStart);
    std::optional<std::string> wrapped = text ? run->use().textJSON(*text) : std::nullopt;
    // Counted on the accepted text, so a pass whose words are all filtered out counts as 0
    // characters, the same as an empty one.
    const std::int64_t count = wrapped ? characters(run->use().acceptedText(*wrapped)) : 0;
    const Step step = DictationFinalRoute::stepAfterPass(count, !wrapped);
    if (step == Step::net) {
        Log::write(DictationFinalRoute::emptyFinalLog(std::nullopt, passMs, std::nullopt, step));
        toNet(run, receipt, "Empty final: the whole-file pass did not answer; the saved WAV goes to the net");
        return;
    }
    if (step == Step::deliver) {
        Log::write(DictationFinalRoute::emptyFinalLog(count, passMs, std::nullopt, step));
        stage(*run, "Parakeet bridge");
        EngineIdle::touchDictation();
        screenWrapped(run, std::move(*wrapped), passMs, receipt);
        return;
    }
    // Taken before queueing, so waiting for a thread uses up part of the time allowed for the
    // speech check.
    const double checkStart = platform::Clock::active().uptime();
    onUserInitiated([run, workerText = std::move(workerText), count, passMs, checkStart, passStart, receipt] {
        emptyFinalSpeechCheck(run, workerText, count, passMs, checkStart, passStart, receipt);
    });
}

// The pass hands back a receipt of its own, which the later steps use. The caller's receipt serves
// when nothing was asked and the recording goes straight to recognition.
void askWholeFilePass(const RunPtr& run, std::string workerText, const Receipt& receipt) {
    const double passStart = platform::Clock::active().uptime();
    const bool asked = run->use().askBridge(
        run->request.recordingURL, run->bytes(), run->language, true,
        [run, workerText, passStart](std::optional<std::string> text, Receipt passReceipt) {
            emptyFinalNoAnswer(run, workerText, passStart, std::move(text), std::move(passReceipt));
        });
    if (!asked) {
        Log::write(DictationFinalRoute::emptyFinalLog(std::nullopt, std::nullopt, std::nullopt, Step::net));
        recognizeSavedRecording(run, receipt);
    }
}

} // namespace

// Sorts the worker's final, and the order matters: a text with accepted words is delivered at
// once, whatever the model. The later branches therefore see just a missing, blank, unwrappable or
// wholly filtered text.
void fallbackToSelected(const RunPtr& run, std::optional<std::string> text, Receipt receipt) {
    const auto& use = run->use();
    if (text && !blank(*text)) {
        if (auto wrapped = use.textJSON(*text); wrapped && !use.acceptedText(*wrapped).empty()) {
            stage(*run, "Native streaming");
            screenWrapped(run, std::move(*wrapped), millisecondsSince(run->startUptime), receipt);
            return;
        }
    }
    // On a quiet run an empty final is believed without a second pass.
    if (text && run->quiet && run->sherpaModel) {
        if (auto wrapped = use.textJSON(*text)) {
            stage(*run, "Native streaming");
            screenWrapped(run, std::move(*wrapped), millisecondsSince(run->startUptime), receipt);
            return;
        }
    }
    // An empty final from a run that was not quiet gets the whole-file pass first. A missing text
    // skips it and goes to recognition directly, as does any run without a Sherpa model, which
    // ends in the Whisper request.
    if (text && run->sherpaModel) {
        askWholeFilePass(run, *text, receipt);
        return;
    }
    toNet(run, receipt, "Native pilot fallback to selected saved-WAV recognizer");
}

} // namespace marlet::DictationPipeline
