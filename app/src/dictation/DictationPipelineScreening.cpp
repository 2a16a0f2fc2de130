// Every recognition answer passes here before the recognition phase: the empty retry, caption
// artifacts, the practice hand-off, and the length guard and language gate off the main thread.
#include "common/Log.hpp"
#include "dictation/DictationPipelineRun.hpp"
#include "dictation/SpeechMarks.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::DictationPipeline {
namespace {

// Counts each step from a gap into a word, so runs of gaps add nothing: "one  two\nthree" gives 3.
// A tab is not a gap here.
std::size_t wordCount(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool gap = c == ' ' || c == '\n' || c == '\r';
        words += !gap && !inWord ? 1 : 0;
        inWord = !gap;
    }
    return words;
}

// The retry goes out as attempt 1, so the attempt 0 test allows it once. Raw text must be empty as
// well: when there was raw text and just the accepted text came out empty, the same audio is not
// sent again.
bool emptyRetryDue(const Run& run, const Answer& answer, const std::string& accepted,
                   const std::string& raw) {
    return answer.repeat && answer.attempt == 0 && !answer.error &&
           run.bytes().size() > shortRecordingBytes && accepted.empty() && raw.empty();
}

// The answer moves into the delayed block and nothing is delivered meanwhile. The repeated request
// brings its own answer back through screenAnswer.
void scheduleEmptyRetry(const RunPtr& run, Answer answer) {
    platform::DispatchQueue::main().asyncAfter(emptyRetryDelay, [run, answer = std::move(answer)] {
        run->use().countHealth("retry");
        run->timing().note("EMPTY RETRY: same audio, without vocabulary conditioning");
        if (answer.retryWithoutVocabulary) {
            answer.retryWithoutVocabulary();
        } else {
            answer.repeat(1);
        }
    });
}

} // namespace

// May run again for the same answer: the length guard and the language gate each work off the main
// thread, store their finding in the answer and call back in. The texts are derived from the bytes
// anew on each pass, so only what is stored in the answer carries over.
void screenAnswer(const RunPtr& run, Answer answer) {
    const auto& use = run->use();
    const bool usable = answer.bytes && !answer.error;
    auto accepted = std::make_shared<std::string>(usable ? use.acceptedText(*answer.bytes) : std::string());
    std::string raw = usable ? use.rawText(*answer.bytes) : std::string();
    if (emptyRetryDue(*run, answer, *accepted, raw)) {
        scheduleEmptyRetry(run, std::move(answer));
        return;
    }
    if (usable) {
        if (auto kind = use.captionArtifact(*answer.bytes, raw)) {
            // The condition fails once a span is attached or the gate has run, which keeps a later
            // pass from logging the artifact twice. The clearing below must still happen on every
            // pass.
            if (!answer.span && answer.gateMayRun) {
                Log::write("Whisper caption artifact: the whole final is a known " + *kind + " (" +
                           std::to_string(characters(raw)) + " chars, " + std::to_string(wordCount(raw)) +
                           " words) - not typed, kept in history");
            }
            accepted->clear();
        }
    }
    // Practice leaves before the length guard and the gate, but after the empty retry and the
    // artifact check. An error or an empty text becomes no transcript.
    if (run->isPractice()) {
        std::optional<std::string> transcript =
            !answer.error && !accepted->empty() ? std::optional(*accepted) : std::nullopt;
        onMain([run, transcript = std::move(transcript)] { deliverPracticeTranscript(run, transcript); });
        return;
    }
    const std::int64_t count = characters(*accepted);
    if (!answer.span && !run->request.historyOnly && FinalLengthGuard::shouldMeasure(count, run->seconds) &&
        !use.isRepetitionLoop(*accepted)) {
        onUserInitiated([run, answer = std::move(answer)]() mutable {
            answer.span =
                FinalLengthGuard::measure(run->bytes(), run->seconds, FinalLengthGuard::budgetSeconds);
            screenAnswer(run, std::move(answer));
        });
        return;
    }
    const auto marks = SpeechMarks::parse(answer.bytes);
    const auto langp = marks ? std::optional(marks->langp) : std::nullopt;
    if (answer.gateMayRun && !run->request.historyOnly && run->whisper.language && !accepted->empty() &&
        WeakLanguageGate::isWeak(langp)) {
        onUserInitiated([run, answer = std::move(answer)]() mutable {
            // Speech time the length guard already measured is passed on to the witness; it is
            // none when the guard did not run.
            const auto guardSilero = answer.span ? answer.span->sileroMs : std::nullopt;
            answer.witness =
                WeakLanguageGate::witness(run->bytes(), guardSilero, run->use().speechMilliseconds);
            // Without this the next pass would meet the same weak language and queue the gate
            // again.
            answer.gateMayRun = false;
            screenAnswer(run, std::move(answer));
        });
        return;
    }
    onMain([run, answer = std::move(answer), raw = std::move(raw), accepted]() mutable {
        recognize(run, std::move(answer), std::move(raw), accepted);
    });
}

// The callback runs in both cases, with none when nothing was recognised; that case completes as
// idle rather than succeeded.
void deliverPracticeTranscript(const RunPtr& run, std::optional<std::string> transcript) {
    keepRecording(*run);
    const bool given = transcript.has_value();
    run->request.practiceCallback(std::move(transcript));
    run->complete(given ? DictationVisualCompletion::succeeded : DictationVisualCompletion::idle);
}

} // namespace marlet::DictationPipeline
