// The recognition phase: every screened answer is judged on the main thread, repeated once after
// the sidecar died, kept for history only, refused as suspicious or empty, or routed.
#include "common/Log.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationPipelineRun.hpp"
#include "dictation/DictationPromptPlan.hpp"
#include "dictation/SpeechMarks.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::DictationPipeline {
namespace {

using Http = platform::Http;

// Strips spaces, tabs and line breaks from both ends: for "  Hi " first is 2 and last is 3, so two
// characters remain. Blank text must return early, because substr throws when it is given npos as
// its start.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

// Logs lengths only, not the text itself. A raw length above zero with an accepted length of zero
// shows that the screening removed everything.
void logRecognition(const Run& run, const Answer& answer, const std::string& raw,
                    const std::string& accepted) {
    const auto& focus = run.request.focusRequest;
    Log::write("Dictation pipeline: phase=recognition request=" + run.id() +
               " targetRequest=" + (focus ? focus->diagnosticID() : std::string("none")) +
               " targetOutcome=" + (focus ? focus->outcome() : std::string("not-requested")) + " attempt=" +
               std::to_string(answer.attempt) + " transportFailed=" + flag(answer.error.has_value()) +
               " rawUTF16=" + std::to_string(platform::Text::utf16Length(raw)) +
               " acceptedUTF16=" + std::to_string(platform::Text::utf16Length(accepted)));
    Log::write("processing: " + std::to_string(answer.processingMs) + " ms for " +
               fixed("%.1f", run.seconds) + " s of audio");
}

// Only a refused or a lost connection counts as a dead server. Other transport errors, and an
// answer without an error, do not start the retry.
bool serverGone(const Answer& answer) {
    return answer.error && (answer.error->code == Http::Error::Code::connectionRefused ||
                            answer.error->code == Http::Error::Code::connectionLost);
}

// The wait can take the full 8 seconds, so it runs on a global queue and only the repeat returns
// to the main thread. The request is repeated even when the wait fails, and always as attempt 1,
// which keeps recognize from retrying again.
void raiseSidecarAndRetry(const RunPtr& run, std::function<void(int)> repeat) {
    platform::DispatchQueue::global(platform::QualityOfService::defaultQoS)
        .async([run, repeat = std::move(repeat)] {
            const bool answered = run->use().waitUntilAnswering(sidecarWaitSeconds);
            onMain([answered, repeat] {
                if (!answered) {
                    Log::write("whisper-server did not come up in 8s — sending the retry anyway");
                }
                repeat(1);
            });
        });
}

// Ends a cancelled dictation without delivery or statistics. Empty text leaves no history entry,
// but the recording goes through the usual keeping rule either way.
void keepForHistoryOnly(const RunPtr& run, const std::string& accepted) {
    Log::write("Dictation pipeline: phase=cancelled request=" + run->id() +
               " kept=" + flag(!accepted.empty()) +
               " acceptedUTF16=" + std::to_string(platform::Text::utf16Length(accepted)));
    if (!accepted.empty()) {
        DictationHistory::record(accepted);
    }
    keepRecording(*run);
    run->complete(DictationVisualCompletion::idle);
}

// Ends a dictation whose text is not trusted enough to paste: it goes to history, the audio path
// to the log, and the indicators to idle before the warning flashes.
void refuseSuspicious(const RunPtr& run, bool languageSuspicious, std::optional<double> langp,
                      const std::string& raw, const std::string& accepted) {
    // When both guards object, the language reason is the one logged. A missing probability is
    // printed as -1.00.
    const std::string reason =
        languageSuspicious
            ? fixed("language recognized with low confidence (langp=%.2f", langp.value_or(-1)) +
                  fixed(" < %.2f) — probably no speech", WeakLanguageGate::weakLangp)
            : std::string("text does not look like speech of this length");
    Log::write("⚠ SUSPICIOUS on " + fixed("%.1f", run->seconds) + "s of audio, " + reason + ": " +
               Log::userText(accepted) +
               " — NOT pasting (probably a Whisper hallucination), but saving to history + audio SAVED: " +
               run->request.recordingURL.string());
    run->use().countHealth("susp");
    // The raw text is preferred because it shows what was recognised before the screening touched
    // it.
    DictationHistory::record(raw.empty() ? accepted : raw);
    run->complete(DictationVisualCompletion::idle);
    run->use().flashBarWarning();
}

void refuseEmpty(const RunPtr& run, const Answer& answer, const std::string& raw) {
    // bytes() dereferences the optional audio, so the capture must have been read before this
    // phase.
    const std::size_t bytes = run->bytes().size();
    // At 32000 bytes per second the limit of 96000 is 3 seconds, and exactly 96000 still counts as
    // short. Short recordings end without a warning, since an accidental press is no loss.
    if (bytes <= shortRecordingBytes) {
        if (raw.empty()) {
            run->use().countHealth("empty");
            Log::write("empty/error (short): " +
                       (answer.error ? answer.error->message : std::string("no text")));
            DictationHistory::record(DictationHistory::silenceMark());
        } else {
            Log::write("filtered at paste (short): " + Log::userText(raw) + " — to history");
            DictationHistory::record(raw);
        }
        keepRecording(*run);
        run->complete(DictationVisualCompletion::idle);
        return;
    }
    // From here the recording is long enough that missing text is counted as lost and flagged in
    // the bar. The size is in whole kilobytes: 200000 bytes are logged as 195KB.
    const std::string reason = raw.empty() ? "empty" : "filler/garbage only " + Log::userText(raw);
    Log::write("⚠ substantial recording (" + std::to_string(bytes / 1024) + "KB, " +
               fixed("%.1f", run->seconds) + "s) not pasted: " + reason +
               " — audio SAVED: " + run->request.recordingURL.string());
    run->timing().logSummary();
    run->use().countHealth("lost");
    DictationHistory::record(raw.empty() ? DictationHistory::silenceMark() : raw);
    run->complete(DictationVisualCompletion::idle);
    run->use().flashBarWarning();
}

} // namespace

// The language field is sent only when one is forced; otherwise the server detects it.
Fields whisperFields(const std::optional<DictationContext>& context) {
    Fields fields{{"response_format", "verbose_json"}, {"temperature", "0"}, {"beam_size", "5"}};
    if (auto language = currentServices()->forcedLanguage()) {
        fields.emplace_back("language", *language);
    }
    // A prompt of only whitespace becomes empty here and adds no field. This also guarantees a
    // last character for the full stop check below.
    auto prompt = trimmed(DictationPromptPlan::make(context).text);
    if (!prompt.empty()) {
        if (prompt.back() != '.') {
            prompt += '.';
        }
        fields.emplace_back("prompt", std::move(prompt));
        // Goes only together with a prompt, and asks the server to apply it to every decoding
        // window instead of just the first.
        fields.emplace_back("carry_initial_prompt", "true");
    }
    return fields;
}

// Judges one screened answer. The order of the exits matters: a dead server is retried first, a
// cancelled dictation is then kept quietly, suspicion comes next, and only then is accepted text
// routed.
void recognize(const RunPtr& run, Answer answer, std::string raw, std::shared_ptr<std::string> accepted) {
    const auto& use = run->use();
    event(*run, "recognition");
    logRecognition(*run, answer, raw, *accepted);
    const auto marks = SpeechMarks::parse(answer.bytes);
    stage(*run, "parse");
    if (marks) {
        Log::write(marks->logLine());
    }
    const std::int64_t count = characters(*accepted);
    // Both guards use this result, so it is computed once, before either of them.
    const bool loop = use.isRepetitionLoop(*accepted);
    const auto speech = answer.span ? answer.span->seconds : std::nullopt;
    const bool lengthSuspicious = FinalLengthGuard::holds(count, loop, speech, run->seconds);
    if (answer.span) {
        Log::write(FinalLengthGuard::logLine(count, lengthSuspicious, run->seconds, *answer.span));
    }
    const auto langp = marks ? std::optional(marks->langp) : std::nullopt;
    bool languageSuspicious = false;
    if (!accepted->empty()) {
        const auto& language = run->whisper.language;
        // Once the gate can no longer run, the answer's own measure is used, and it may be absent.
        const auto witness = answer.gateMayRun ? std::optional(WeakLanguageGate::Witness{0}) : answer.witness;
        // While the gate may still run its measure counts as no speech.
        languageSuspicious = WeakLanguageGate::holds(langp, language, loop, witness, answer.repaired);
        if (!answer.gateMayRun && language && marks) {
            Log::write(WeakLanguageGate::logLine(
                *language, marks->langp, witness ? witness->speechMs : std::nullopt, languageSuspicious));
        }
    }
    // Must come before the other exits, or a dead server could be mistaken for an empty recording.
    // Attempt 0 limits this to one repeat, and routes that supply no repeat function skip it.
    if (answer.attempt == 0 && answer.repeat && serverGone(answer)) {
        run->timing().note("SIDECAR DIED: raise + port wait + second run");
        Log::write("⚠ whisper-server did not answer (" + std::to_string(answer.error->number()) +
                   ") — raising the sidecar and repeating the request");
        use.ensureSidecarRunning();
        raiseSidecarAndRetry(run, answer.repeat);
        return;
    }
    // Placed before the suspicion test, so a cancelled dictation does not flash a warning even
    // when its text looks doubtful.
    if (run->request.historyOnly) {
        keepForHistoryOnly(run, *accepted);
        return;
    }
    if (lengthSuspicious || languageSuspicious) {
        refuseSuspicious(run, languageSuspicious, langp, raw, *accepted);
        return;
    }
    if (!accepted->empty()) {
        use.countHealth("dict");
        Log::write("recognized: " + Log::userText(*accepted));
        // History is written before routing, because the later refusals tell the user to look for
        // the text there.
        DictationHistory::record(*accepted);
        auto transcript = std::make_shared<Transcript>();
        transcript->run = run;
        transcript->text = *accepted;
        transcript->accepted = accepted;
        transcript->receipt = answer.receipt ? answer.receipt : run->receipt;
        transcript->answer = answer.bytes;
        routeTranscript(std::move(transcript));
        return;
    }
    // Reached only when the accepted text is empty and neither guard objected.
    refuseEmpty(run, answer, raw);
}

} // namespace marlet::DictationPipeline
