// Where a recognised transcript goes: back into the live typing that already typed it, to the
// screen command, or to the voice bridge, whose answer starts the addressed phase. Also the two
// phases that end a live-typed dictation and the closing steps every delivery shares. Main thread.
#include "common/Log.hpp"
#include "delivery/DictationRemainder.hpp"
#include "dictation/DictationActivity.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/DictationPipelineRun.hpp"
#include "dictation/MarletBridge.hpp"
#include "dictation/RecordingHold.hpp"
#include "dictation/Recordings.hpp"
#include "dictation/SpokenSeconds.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet::DictationPipeline {
namespace {

// The top-level text of the verbose answer, empty without one.
std::string rawTranscript(const Transcript& transcript) {
    // Bytes that do not parse and a missing text field give the same empty string as no answer, so
    // callers cannot tell these cases apart.
    if (!transcript.answer) {
        return {};
    }
    const auto json = platform::parseJson(*transcript.answer);
    return json ? platform::jsonString(*json, "text").value_or("") : std::string();
}

// Second end of a live-typed dictation whose suffix had to wait. liveFinal has already completed
// the run as idle, so nothing here may complete it again.
void pendingReturn(const TranscriptPtr& transcript, bool verified) {
    const Run& run = *transcript->run;
    Log::write("Dictation pipeline: phase=pending-return request=" + run.id() +
               " result=" + (verified ? "verified" : "refused"));
    if (verified) {
        // Uses the same accepted text that liveFinal recorded the remainder under.
        DictationRemainder::forget(*transcript->accepted);
        keepRecording(run);
        return;
    }
    const std::string path = run.request.recordingURL.string();
    // A tail already offered to the user is not lost, so it is neither counted nor flagged.
    if (transcript->receipt->tailOfferedOnReturn()) {
        Log::write("Native live typing pending return offered on the plate; audio retained: " + path);
        return;
    }
    Log::write("Native live typing pending return refused; audio retained: " + path);
    run.use().countHealth("lost");
    // This answer can arrive long after the capture, while a newer dictation is under way. The
    // warning is then withheld so that it does not disturb the newer one's indicators.
    if (!run.use().isRecording() && !DictationActivity::isActive()) {
        run.use().flashBarWarning();
    }
}

// Takes the receipt's answer to one of three ends: verified text completes as a success, a receipt
// waiting for its field completes as idle with the rest pending, and anything else fails as lost.
void liveFinal(const TranscriptPtr& transcript, std::optional<std::string> verified) {
    const Run& run = *transcript->run;
    const auto& receipt = transcript->receipt;
    event(run, "live-final");
    const bool pending = !verified && receipt->isWaitingForReturn();
    Log::write("Dictation pipeline: phase=live-final request=" + run.id() + " result=" +
               (verified  ? "verified"
                : pending ? "pending"
                          : "refused"));
    if (verified) {
        Log::write("Native live typing completed the final suffix; suffix-local cleanup only");
        if (const auto& intent = run.request.submitIntent) {
            // The receipt's own submission text is preferred; the verified text stands in when
            // there is none.
            intent->submit(receipt->submissionText().value_or(*verified));
        }
        run.timing().finishDelivered("live insertion");
        // Both sides are the same text, so no cleanup difference is learned from live typing.
        DictationLearningStore::shared().rememberDelivered(*verified, *verified, run.request.context,
                                                           SmartCleanupMode::literal);
        run.complete(DictationVisualCompletion::succeeded);
        // Statistics use the whole transcript, not the value the receipt verified.
        recordStatistics(*transcript, transcript->text);
        keepRecording(run);
        return;
    }
    if (!pending) {
        Log::write(std::string("Native live typing final refused; ") +
                   (DictationHistory::isEnabled() ? "the full transcript is in history"
                                                  : "history is off, so the transcript is not kept"));
        fail({"live typing could not verify the final continuation", false, true, transcript->run});
        return;
    }
    Log::write("Native live typing capture complete; suffix waits for the original field");
    const auto raw = rawTranscript(*transcript);
    // The remainder is recorded before the wait begins. If the return were answered first,
    // pendingReturn would have nothing to forget and the entry would stay behind.
    if (auto landed = receipt->landedPart(raw, transcript->text)) {
        DictationRemainder::record(*transcript->accepted, landed->inField, landed->rest, landed->seamOpen,
                                   landed->seen, DictationHistory::items());
    }
    receipt->awaitReturn(*transcript->accepted,
                         [transcript](bool returned) { pendingReturn(transcript, returned); });
    // Idle and not succeeded, because part of the text is still outside the field. The recording
    // is not passed to keepRecording until the return is verified.
    run.complete(DictationVisualCompletion::idle);
    recordStatistics(*transcript, transcript->text);
}

} // namespace

// Chooses one route, in order of precedence. Live typing comes first because its text is already
// in the field, and another route could insert it a second time.
void routeTranscript(TranscriptPtr transcript) {
    const Run& run = *transcript->run;
    // A receipt that has not touched the field is ignored, and the transcript goes on like one
    // without live typing.
    if (const auto& receipt = transcript->receipt; receipt && receipt->hasTouchedField()) {
        receipt->requestFinish(rawTranscript(*transcript), transcript->text,
                               [transcript](std::optional<std::string> verified) {
                                   liveFinal(transcript, std::move(verified));
                               });
        return;
    }
    if (auto command = run.use().screenCommand(transcript->text, run.request.isCommand)) {
        Log::write("Dictation pipeline: phase=command request=" + run.id() + " route=screen-command");
        Log::write("Screen command (" + command->kind + "): dictation is not pasted into the field");
        keepRecording(run);
        // The indicators are handed over before the command starts, so the screen reply takes up
        // from a finished dictation.
        run.complete(DictationVisualCompletion::continues);
        run.use().runScreenCommand(*command, run.request.replyTarget);
        return;
    }
    // Decided before posting and carried into the callback, where it matters only if the bridge
    // did not handle the text.
    const bool isAddressed = MarletBridge::isAddressedCommand(transcript->text);
    MarletBridge::shared().post(transcript->text, [transcript, isAddressed](bool handled) {
        addressed(transcript, handled, isAddressed);
    });
}

// The one place that applies the keeping rule, so practice dictations and the user's preference
// are treated alike on every path that ends here.
void keepRecording(const Run& run) {
    RecordingHold::keep(run.request.recordingURL, run.isPractice(), run.keepRecordings,
                        RecordingHold::recordingFolder(), Recordings::folderPath(), Log::write,
                        RecordingHold::holdSeconds());
}

void recordStatistics(const Transcript& transcript, const std::string& text) {
    const Run& run = *transcript.run;
    const double spoken = spokenSeconds(transcript.answer, run.audio, run.seconds);
    // Time from the start of the run to this call, so it includes recognition and whatever
    // delivery came before.
    const double elapsed = platform::Clock::active().now() - run.startedAt;
    run.use().recordStatistics(text, spoken, run.seconds, elapsed);
}

} // namespace marlet::DictationPipeline
