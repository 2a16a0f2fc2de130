/*
 * Takes one finished recording from its file to the first recogniser that accepts it, or ends the
 * run early when there is nothing to recognise. `begin` fills a shared `Run` with the request,
 * services, model and audio, checks the signal level, and passes the run to `handToRoute`. The run
 * is shared because queued blocks and recogniser callbacks hold it after `begin` has returned. The
 * paths that end a run here go through `complete`, which reports the visual state to the request.
 */
#include "dictation/DictationPipeline.hpp"

#include "audio/AudioRoute.hpp"
#include "common/Log.hpp"
#include "delivery/CaptureWAV.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationPipelineRun.hpp"
#include "dictation/OwnerVoiceShadow.hpp"
#include "dictation/RecordingHold.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace marlet {

std::string_view name(DictationVisualCompletion state) {
    switch (state) {
    case DictationVisualCompletion::idle:
        return "idle";
    case DictationVisualCompletion::succeeded:
        return "succeeded";
    case DictationVisualCompletion::continues:
        return "continues";
    }
    return "idle";
}

namespace DictationPipeline {
namespace {

struct ServiceStore {
    std::mutex lock;
    std::shared_ptr<const Services> services;
};

ServiceStore& serviceStore() {
    static ServiceStore store;
    return store;
}

// Opening at the end makes `tellg` give the size. An empty file yields an empty string and not a
// failure, so the caller has to test for both, as `begin` does.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return std::nullopt;
    }
    const auto size = file.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), size)) {
        return std::nullopt;
    }
    return bytes;
}

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

// Must run after the live receipt has been taken, because the line reports whether there is one.
void logBegin(const Run& run) {
    const auto& focus = run.request.focusRequest;
    Log::write("Dictation pipeline: phase=begin request=" + run.id() +
               " targetRequest=" + (focus ? focus->diagnosticID() : std::string("none")) +
               " targetOutcome=" + (focus ? focus->outcome() : std::string("not-requested")) +
               " command=" + yesNo(run.request.isCommand) + " trial=" + yesNo(run.isPractice()) +
               " liveReceipt=" + yesNo(static_cast<bool>(run.receipt)));
}

void holdRecording(const Run& run) {
    keepRecording(run);
}

// A practice capture that cannot be recognised: the practice hears of it with no transcript.
void stopPractice(const RunPtr& run) {
    holdRecording(*run);
    // The block captures the shared pointer, so the run stays alive until the main queue has
    // delivered both calls.
    onMain([run] {
        run->request.practiceCallback(std::nullopt);
        run->complete(DictationVisualCompletion::idle);
    });
}

void markSilence() {
    DictationHistory::record(DictationHistory::silenceMark());
}

// Copies the shared pointer to the services and not the run, so the block stays valid even if the
// run is gone by then.
void rebuildRecorderLater(const Run& run) {
    onMain([services = run.services] { services->rebuildRecorder(); });
}

// Ends a run whose file is missing, unreadable or empty. Practice only gets its empty callback; a
// real dictation is also counted as lost, leaves a silence mark in the history, and has the
// recorder rebuilt.
void stopLostRecording(const RunPtr& run) {
    if (run->isPractice()) {
        stopPractice(run);
        return;
    }
    const auto& path = run->request.recordingURL;
    std::string state = "missing";
    if (platform::Files::exists(path.string())) {
        std::error_code error;
        // The `error_code` overload keeps a file that vanishes after the check from throwing; the
        // log then shows -1 bytes.
        const auto size = std::filesystem::file_size(path, error);
        state = "exists, " + std::to_string(error ? -1 : static_cast<long long>(size)) + " bytes";
    }
    Log::write("⚠ RECORDING LOST: file " + state + " (" + path.filename().string() + "), device: " +
               AudioRoute::defaultInputName() + " — speech cannot be recovered, rebuilding the recorder");
    run->timing().logSummary();
    run->use().countHealth("lost");
    rebuildRecorderLater(*run);
    markSilence();
    holdRecording(*run);
    run->complete(DictationVisualCompletion::idle);
    run->use().flashBarError();
}

// Called for a peak below `silencePeak` and splits it in two. Below `deadPeak` the microphone is
// taken to have given nothing, so the recorder is rebuilt and the bar shows an error. From there
// up it is ordinary silence, which ends quietly.
void stopLowSignal(const RunPtr& run, CaptureWAV::Levels levels, double spread) {
    if (run->isPractice()) {
        stopPractice(run);
        return;
    }
    if (levels.peak < deadPeak) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "⚠ DEAD CAPTURE (peak=%.4f, %zuKB, device: %s) — microphone gave no samples, "
                      "rebuilding the recorder",
                      static_cast<double>(levels.peak), run->bytes().size() / 1024,
                      AudioRoute::defaultInputName().c_str());
        Log::write(line);
        run->timing().logSummary();
        rebuildRecorderLater(*run);
        markSilence();
        holdRecording(*run);
        run->complete(DictationVisualCompletion::idle);
        run->use().flashBarError();
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "silence (peak=%.4f, mean=%.4f, spread=%.1f) — skipped",
                  static_cast<double>(levels.peak), static_cast<double>(levels.mean), spread);
    Log::write(line);
    run->timing().logSummary();
    // A history-only run adds no silence mark in this branch; the dead-capture branch above adds
    // one regardless.
    if (!run->request.historyOnly) {
        markSilence();
    }
    holdRecording(*run);
    run->complete(DictationVisualCompletion::idle);
}

// What the key handler recorded while stopping waited: the audio after it is cut.
void cutTail(Run& run) {
    // The value is taken out of the request as it is read, so a second call would find nothing to
    // cut.
    const auto seconds = std::exchange(run.request.recordedSeconds, std::nullopt);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!seconds || !(*seconds > 0)) {
        return;
    }
    auto cut = CaptureWAV::trimmed(*run.audio, *seconds);
    // When no trimmed copy comes back, the run goes on with the full audio.
    if (!cut) {
        return;
    }
    const double before = static_cast<double>(run.audio->size()) / bytesPerSecond;
    const double after = static_cast<double>(cut->size()) / bytesPerSecond;
    char line[200];
    std::snprintf(line, sizeof line,
                  "recording: tail cut %.1f s — recorded while stopRec waited for the main thread (was %.1f "
                  "s, now %.1f s)",
                  before - after, before, after);
    Log::write(line);
    run.timing().note(fixed("TAIL CUT %.1f s", before - after));
    run.audio = std::move(*cut);
}

PreparedWhisper prepareWhisper(const Run& run) {
    PreparedWhisper prepared;
    // The boundary is new for each request and kept beside the header that announces it, because a
    // multipart body must use the same string.
    prepared.boundary = "Boundary-torvane-" + platform::Crypto::uuidString();
    prepared.request.url = run.use().inferenceURL();
    prepared.request.method = "POST";
    prepared.request.timeout = requestTimeout;
    prepared.request.headers = {{"Content-Type", "multipart/form-data; boundary=" + prepared.boundary}};
    prepared.fields = whisperFields(run.request.context);
    for (const auto& [field, value] : prepared.fields) {
        // The language actually placed in the form is kept apart, so later code need not search
        // the fields for it.
        if (field == "language") {
            prepared.language = value;
        }
    }
    return prepared;
}

// The first route: the worker final, else the bridge final, else the selected recogniser.
void handToRoute(const RunPtr& run) {
    // Commands skip the worker, and so does a quiet recording unless a sherpa model is selected.
    // With a sherpa model, a quiet dictation that is not a command still goes to the worker.
    const bool skipWorker = run->request.isCommand || (run->quiet && !run->sherpaModel);
    // A true result means the callback now carries the run on, so no other route may be started. A
    // false result falls through to the next route.
    if (!skipWorker && run->use().finishSession(run->request.recordingURL, run->bytes(), run->language,
                                                [run](std::optional<std::string> text, Receipt receipt) {
                                                    fallbackToSelected(run, std::move(text),
                                                                       std::move(receipt));
                                                })) {
        return;
    }
    // The bridge is asked only when the route setting names it; if it declines, the saved
    // recording goes to the selected recogniser.
    if (run->use().finalRoute() == DictationFinalRoute::Destination::bridge && askBridgeFinal(run)) {
        return;
    }
    recognizeSavedRecording(run, run->receipt);
}

} // namespace

std::shared_ptr<const Services> currentServices() {
    auto& store = serviceStore();
    // The lock covers the first creation as well, so two threads cannot each build a set. The
    // returned pointer keeps its set alive after a later replacement.
    std::lock_guard guard(store.lock);
    if (!store.services) {
        store.services = std::make_shared<const Services>(Services::live());
    }
    return store.services;
}

void useServices(DictationPipelineServices services) {
    auto& store = serviceStore();
    std::lock_guard guard(store.lock);
    // Runs already begun keep the set they took; the new one applies from the next
    // `currentServices` call.
    store.services = std::make_shared<const Services>(std::move(services));
}

// The order of steps matters here: the receipt is taken before the first log line, the audio is
// cut before its level is measured, and the fields that routing reads are set before
// `handToRoute`. Each early return after the receipt is taken also cancels the live session for
// this recording.
void begin(Request request) {
    auto services = currentServices();
    auto run = std::make_shared<Run>();
    // Read before the next line moves `request` away.
    run->generation = request.useCurrentGeneration ? services->pressGeneration() : request.pressGeneration;
    run->request = std::move(request);
    run->services = services;
    event(*run, "pipeline-begin");
    run->receipt = services->takeLiveReceipt(run->request.recordingURL);
    event(*run, "take-live");
    logBegin(*run);
    // Captures locals by reference, which is fine only because it is called inside this function
    // and never queued.
    const auto cancelSession = [&] { services->cancelSession(run->request.recordingURL); };

    run->model = services->selectedModel();
    run->language = services->forcedLanguage();
    run->sherpaModel = run->model && run->model->engine == ASREngine::sherpa;
    // A sherpa model and a pinned language exclude each other, so the run fails before the file is
    // even read.
    if (run->sherpaModel && run->language) {
        fail({"Parakeet cannot honor pinned language " + *run->language, false, true, run});
        cancelSession();
        return;
    }
    run->keepRecordings = platform::Defaults::standard().boolValue("keepRecordings").value_or(false);
    auto bytes = readWholeFile(run->request.recordingURL);
    if (!bytes || bytes->empty()) {
        stopLostRecording(run);
        cancelSession();
        return;
    }
    run->audio = std::move(*bytes);
    // Done before the levels are measured, so sound in the removed tail cannot make a silent
    // recording look like speech.
    cutTail(*run);
    stage(*run, "file");
    if (!run->isPractice()) {
        onMain([services] { services->warmUpRecorder(); });
    }
    const auto levels = CaptureWAV::levels(*run->audio);
    // Peak over mean, with 0 standing in when the mean is 0 to avoid a division by zero; a peak of
    // 0.5 and a mean of 0.05 give about 10. It is only logged and decides nothing here.
    const double spread = levels.mean > 0 ? static_cast<double>(levels.peak / levels.mean) : 0;
    // The band from `silencePeak` up to but not including `quietPeak` is logged and still sent on;
    // a lower peak is stopped just below.
    if (levels.peak >= silencePeak && levels.peak < quietPeak) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "quiet recording (peak=%.4f, mean=%.4f, spread=%.1f) — sending, Whisper decides",
                      static_cast<double>(levels.peak), static_cast<double>(levels.mean), spread);
        Log::write(line);
    }
    if (levels.peak < silencePeak) {
        stopLowSignal(run, levels, spread);
        cancelSession();
        return;
    }
    run->whisper = prepareWhisper(*run);
    // Measured on the audio after the tail cut, so it is the length of what will be recognised.
    run->seconds = static_cast<double>(run->audio->size()) / bytesPerSecond;
    run->startUptime = platform::Clock::active().uptime();
    run->startedAt = platform::Clock::active().now();
    // `handToRoute` reads this to decide whether to skip the worker, so it has to be set first.
    run->quiet = levels.peak < quietPeak;
    handToRoute(run);
}

void Run::complete(DictationVisualCompletion state) const {
    // The namespace is spelled out because a plain `complete` would find this member and not the
    // free function.
    DictationPipeline::complete(state, *this);
}

void complete(DictationVisualCompletion state, const Run& run) {
    event(run, "completion");
    Log::write("Dictation pipeline: phase=completion request=" + run.id() +
               " visualState=" + std::string(name(state)));
    run.timing().logSummary();
    run.request.finish(state);
    // The voice observer gets audio only from successful real dictations, and only after `finish`
    // has reported the state. Practice, failed and continuing runs are left out.
    if (state == DictationVisualCompletion::succeeded && !run.isPractice() && run.audio) {
        OwnerVoiceShadow::observe(*run.audio);
    }
}

// The whole failure is handled on the main queue. The `Failure` moves into the block and its `run`
// pointer keeps the run alive until then.
void fail(Failure failure) {
    onMain([failure = std::move(failure)] {
        const Run& run = *failure.run;
        if (run.isPractice()) {
            // A failed practice deletes its recording unless told to keep it, while a failed
            // dictation leaves the file in place and logs its path.
            if (!failure.keepPracticeFile) {
                (void)platform::Files::remove(run.request.recordingURL);
            }
            run.request.practiceCallback(std::nullopt);
            run.complete(DictationVisualCompletion::idle);
            return;
        }
        Log::write("Dictation pipeline: phase=failure request=" + run.id() + " recoveryPolicy=retain-source");
        Log::write("Recognition failed: " + failure.message +
                   "; audio retained: " + run.request.recordingURL.string());
        run.timing().logSummary();
        if (failure.countAsLost) {
            run.use().countHealth("lost");
        }
        // Completion comes before the warning flash, so the request has its final state when the
        // bar changes.
        run.complete(DictationVisualCompletion::idle);
        run.use().flashBarWarning();
    });
}

// Rounded: a difference of uptimes carries a floating error that truncation would turn into a
// whole millisecond lost.
std::int64_t millisecondsSince(double uptime) {
    return std::llround((platform::Clock::active().uptime() - uptime) * 1000);
}

void onMain(std::function<void()> block) {
    platform::DispatchQueue::main().async(std::move(block));
}

void onUserInitiated(std::function<void()> block) {
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated).async(std::move(block));
}

void stage(const Run& run, std::string_view name) {
    run.timing().stage(name);
}

void event(const Run& run, std::string_view name) {
    run.timing().recordEvent(name, platform::Thread::isMainThread(), DictationTiming::uptime());
}

// `format` must take exactly one `double`; text beyond 95 characters is cut off.
std::string fixed(const char* format, double value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::int64_t characters(std::string_view text) {
    // Counts user-perceived characters, so a letter with a combining mark is one, whatever its
    // size in bytes.
    return static_cast<std::int64_t>(platform::Text::graphemeCount(text));
}

} // namespace DictationPipeline
} // namespace marlet
