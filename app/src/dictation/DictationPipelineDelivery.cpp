// The voice bridge's answer and what follows it: a handled dictation is done, one addressed to the
// bridge but not handled is pasted as spoken, and every other is prepared, offered to the custom
// voice commands and delivered, with its bookkeeping after the paste. Main thread.
#include "common/Log.hpp"
#include "delivery/DeliveryTargetCheck.hpp"
#include "delivery/DeliveryTargetGate.hpp"
#include "delivery/DeliveryTargetPolicy.hpp"
#include "delivery/DictationOrdinaryDeliveryRule.hpp"
#include "delivery/Paste.hpp"
#include "dictation/DictationDelivery.hpp"
#include "dictation/DictationFormattingCommands.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/DictationOutputCase.hpp"
#include "dictation/DictationOutputFormat.hpp"
#include "dictation/DictationPipelineRun.hpp"
#include "dictation/PreparedDictation.hpp"
#include "dictation/SpeechMarks.hpp"
#include "dictation/VoiceCommands.hpp"
#include "dictation/cleanup/SmartCleanupShadowMonitor.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"

#include <algorithm>

namespace marlet::DictationPipeline {
namespace {

inline constexpr std::string_view noFieldMessage = "no text field in front; the dictation is in history";
inline constexpr std::string_view editorGoneMessage =
    "original dictation editor is unavailable; transcript follows history preference";
// Milliseconds of work after completion that pass without a log line. The comparison is strict, so
// 50 stays silent and 51 is logged.
inline constexpr double quietBookkeepingMs = 50;

// A dictation without a focus request has no editor to verify and is allowed. With one, the
// delivery rule decides from the request's state at the moment of the call, which is why paths ask
// again instead of storing the result.
bool deliveryRuleAllows(const std::shared_ptr<DictationFocusRequest>& request) {
    return !request || DictationOrdinaryDeliveryRule::allows(*request);
}

// Ends a refused delivery through the shared failure path. The caller decides whether the
// dictation counts as lost; the practice file flag stays false here.
void failDelivery(const TranscriptPtr& transcript, std::string_view message, bool countAsLost) {
    fail({std::string(message), false, countAsLost, transcript->run});
}

// What the ordinary delivery needs once the text is final. The command count and the literal flag
// travel with the text because both decide whether custom voice commands may still claim it.
struct Prepared {
    std::string finalText;
    SmartCleanupMode mode = SmartCleanupMode::literal;
    int commandCount = 0;
    bool literal = false;
};

// Writes nothing when the cleanup changed nothing. The two character counts compare the recognised
// text with the fully formatted one, so they also include what the formatting steps did after the
// cleanup.
void logCleanup(const PreparedDictation& prepared, const std::string& transcript,
                const std::string& finalText, SmartCleanupMode mode) {
    if (prepared.changes.empty()) {
        return;
    }
    std::string changes;
    for (const auto& change : prepared.changes) {
        changes += (changes.empty() ? "" : ",") + change;
    }
    std::vector<std::string> labels;
    // A stage can appear in the trace repeatedly but is named once, at its first position: a, b, a
    // gives "a,b".
    for (const auto& entry : prepared.cleanupTrace) {
        const std::string label(rawValue(entry.stage));
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) {
            labels.push_back(label);
        }
    }
    std::string joined;
    for (const auto& label : labels) {
        joined += (joined.empty() ? "" : ",") + label;
    }
    Log::write("Smart Cleanup: " + changes + " [" + joined + "] (" + std::to_string(characters(transcript)) +
               "→" + std::to_string(characters(finalText)) + " chars, " + std::string(rawValue(mode)) + ")");
}

// Turns the recognised text into the text to paste, in a fixed order: cleanup, the rewrite guard,
// spoken formatting commands, then the output format. Each step takes the result of the one
// before, so moving one changes what the later ones see.
Prepared prepare(const Transcript& transcript, const std::optional<std::string>& language) {
    const Run& run = *transcript.run;
    // Every dictation asks for the literal mode; one said at its start is the mode it was cleaned,
    // logged, compared and remembered with.
    const auto prepared =
        PreparedDictation::make(transcript.text, run.request.context, SmartCleanupMode::literal, language);
    const auto mode = prepared.cleanupMode;
    const auto guarded = run.use().guardRewrite(prepared.outputText, prepared.learnedText);
    // The view borrows the caller's string, so it must not be kept beyond this call.
    const auto languageView = language ? std::optional<std::string_view>(*language) : std::nullopt;
    // The literal prefix is looked for in the recognised text, not in the guarded one, because the
    // cleanup may already have altered or removed the opening words.
    const bool literal = DictationFormattingCommands::startsWithLiteralPrefix(transcript.text, languageView);
    const auto formatted = DictationFormattingCommands::apply(
        guarded, languageView, literal, true, DictationFormattingCommands::isEnabled(), false);
    Prepared result;
    result.finalText = DictationOutputFormat::apply(formatted.text, DictationOutputFormat::Options::current(),
                                                    DictationOutputCase::keepsCapitalByDictionary);
    result.mode = mode;
    result.commandCount = formatted.commandCount;
    result.literal = formatted.literal;
    stage(run, "cleanup");
    SmartCleanupShadowMonitor::shared().record(prepared.learnedText, mode, result.finalText);
    logCleanup(prepared, transcript.text, result.finalText, mode);
    return result;
}

// Runs when the delivery has answered. The low byte of modeAndSubmit is the cleanup mode and bit 8
// allows the automatic submit: 0x102 gives mode value 2 with submit allowed, 0x002 the same mode
// without it.
void ordinaryDelivery(const TranscriptPtr& transcript, bool posted, const std::string& finalText,
                      std::uint16_t modeAndSubmit) {
    const Run& run = *transcript->run;
    const auto mode = static_cast<SmartCleanupMode>(modeAndSubmit & 0xFF);
    const bool mayAutoSubmit = (modeAndSubmit >> 8) != 0;
    event(run, "ordinary-delivery");
    Log::write("Dictation pipeline: phase=ordinary-delivery request=" + run.id() +
               " posted=" + (posted ? "true" : "false"));
    if (!posted) {
        // A refusal whose text the gate reports as kept in history is not a loss. Any other
        // refusal is counted as lost and names the audio as the way to recover it.
        if (DeliveryTargetGate::shared().consumeKeptInHistory()) {
            failDelivery(transcript, noFieldMessage, false);
        } else {
            failDelivery(transcript, "dictation delivery refused; original audio kept for recovery", true);
        }
        return;
    }
    DictationLearningStore::shared().rememberDelivered(transcript->text, finalText, run.request.context,
                                                       mode);
    // The submit comes after the confirmed paste, since the field must hold the text before it is
    // sent.
    if (mayAutoSubmit && run.request.submitIntent) {
        run.request.submitIntent->submit(finalText);
    }
    run.timing().finishDelivered("paste");
    // Completion comes before the statistics and the recording, so slow bookkeeping does not hold
    // up the status indicators.
    run.complete(DictationVisualCompletion::succeeded);
    // Taken after the completion, so only the bookkeeping is measured. The conversion to whole
    // milliseconds cuts the fraction: 50.7 ms becomes 50 and is not logged.
    const double t0 = platform::Clock::active().uptime();
    recordStatistics(*transcript, finalText);
    keepRecording(run);
    const auto bookkeeping = static_cast<std::int64_t>((platform::Clock::active().uptime() - t0) * 1000);
    if (bookkeeping > quietBookkeepingMs) {
        Log::write("bookkeeping after paste took " + std::to_string(bookkeeping) +
                   " ms — the drop now hides this much earlier");
    }
}

// The focus rule is asked after the text is prepared, so a dictation refused here has already been
// logged and recorded by the shadow monitor.
void deliverOrdinary(const TranscriptPtr& transcript) {
    const Run& run = *transcript->run;
    const auto prepared = prepare(*transcript, verboseLanguage(transcript->answer));
    if (!deliveryRuleAllows(run.request.focusRequest)) {
        failDelivery(transcript, editorGoneMessage, true);
        return;
    }
    // Text shaped by formatting commands or spoken as literal is meant to be written, so it must
    // not trigger a custom command as well.
    const bool commandsMayRun = prepared.commandCount == 0 && !prepared.literal;
    // Without formatting commands and outside literal text, a custom command that matches takes the text.
    const bool mayAutoSubmit = !commandsMayRun || !VoiceCommands::matchStored(prepared.finalText);
    // An earlier live-typed dictation may still have a suffix waiting for its field. It is
    // superseded before this newer text goes out.
    NativeLiveTypingReceipt::supersedePendingReturns(false);
    // Packs both values for the callback. The mode must fit in the low byte, or it would run into
    // the submit bit.
    const auto modeAndSubmit =
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(prepared.mode) | (mayAutoSubmit ? 0x100 : 0));
    auto focus = run.request.focusRequest;
    // The callback owns the transcript, and through it the run, so both outlive this function
    // until the delivery answers.
    DictationDelivery::deliverWithVoiceCommands(
        prepared.finalText, focus, prepared.commandCount > 0, commandsMayRun,
        [transcript, finalText = prepared.finalText, modeAndSubmit](bool posted) {
            ordinaryDelivery(transcript, posted, finalText, modeAndSubmit);
        });
}

// Ends the paste of an addressed dictation. Unlike the ordinary delivery it neither submits,
// learns nor records statistics; only the recording is kept.
void addressedFallback(const TranscriptPtr& transcript, bool posted) {
    const Run& run = *transcript->run;
    Log::write("Dictation pipeline: phase=addressed-fallback request=" + run.id() +
               " posted=" + (posted ? "true" : "false"));
    if (!posted) {
        failDelivery(transcript, "addressed dictation fallback refused at delivery", true);
        return;
    }
    run.timing().finishDelivered("paste");
    run.complete(DictationVisualCompletion::succeeded);
    keepRecording(run);
}

void pasteAddressed(const TranscriptPtr& transcript) {
    NativeLiveTypingReceipt::supersedePendingReturns(false);
    auto focus = transcript->run->request.focusRequest;
    // The rule is handed over as a check as well, because the focus can change between the first
    // test in deliverAddressed and the paste itself.
    Paste::pasteText(
        transcript->text, TextWriteOrigin::dictation, false, [focus] { return deliveryRuleAllows(focus); },
        [transcript](bool posted) { addressedFallback(transcript, posted); });
}

void deliverAddressed(const TranscriptPtr& transcript) {
    const Run& run = *transcript->run;
    if (!deliveryRuleAllows(run.request.focusRequest)) {
        failDelivery(transcript, editorGoneMessage, true);
        return;
    }
    // Read at delivery time, not at the press. It can be absent, and then no bundle identifier is
    // passed on.
    const auto app = platform::Desktop::current().workspace().frontmostApplication();
    DeliveryTargetCheck::run(
        app, DeliveryTargetPolicy::isNoFieldNoTypingEnabled(), DictationHistory::isEnabled(),
        app ? app->bundleIdentifier : std::nullopt, [transcript] { pasteAddressed(transcript); },
        [transcript] {
            failDelivery(transcript, noFieldMessage, !DeliveryTargetGate::shared().consumeKeptInHistory());
        });
}

} // namespace

void addressed(TranscriptPtr transcript, bool handled, bool isAddressed) {
    const Run& run = *transcript->run;
    Log::write("Dictation pipeline: phase=addressed request=" + run.id() +
               " handled=" + (handled ? "true" : "false"));
    // The bridge's own answer wins over the address test: a handled dictation is finished without
    // a paste even when its text was not recognised as addressed.
    if (handled) {
        keepRecording(run);
        run.complete(DictationVisualCompletion::succeeded);
    } else if (isAddressed) {
        deliverAddressed(transcript);
    } else {
        deliverOrdinary(transcript);
    }
}

} // namespace marlet::DictationPipeline
