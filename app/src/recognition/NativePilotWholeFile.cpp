// Whole-file passes over saved recordings, and the repeat of a final whose worker died.
#include "common/Log.hpp"
#include "delivery/NativePilotAudio.hpp"
#include "dictation/DictationBridgeCeiling.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Thread.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/NativePilotProtocol.hpp"
#include "recognition/NativePilotWorkerDeath.hpp"

#include <algorithm>

namespace marlet {
namespace {

// Seconds of audio at 32000 PCM bytes each; a negative count is taken as zero.
double wholeFileSeconds(std::int64_t bytes) {
    return static_cast<double>(std::max<std::int64_t>(bytes, 0)) / 32000;
}

} // namespace

// An ordinary pass gets 5 seconds plus a quarter of the audio's length: 60 seconds are 1920000
// bytes and give 20. The cap of 155 is reached at 600 seconds of audio.
double NativePilot::wholeFilePassSeconds(bool secondOpinion, std::int64_t bytes) {
    return secondOpinion ? DictationFinalRoute::bridgePassSeconds(bytes)
                         : std::min(5 + 0.25 * wholeFileSeconds(bytes), 155.0);
}

// Starts a whole-file pass over a saved recording. False means the completion will not be called
// and the caller must use the saved-WAV route; true means the session holds it, even if the worker
// is still loading.
bool NativePilot::askBridge(const Path& file, const std::string& wav,
                            const std::optional<std::string>& language, bool secondOpinion,
                            Completion completion) {
    platform::assertMainThread();
    if (!finalRouteIsBridge() || !NativePilotEngines::supports(NativePilotEngine::parakeet, language)) {
        return false;
    }
    auto pcm = NativePilotAudio::pcmData(wav);
    if (!pcm) {
        Log::write(
            "Dictation bridge refused the saved audio: not the 16 kHz mono PCM WAV the worker reads (" +
            std::to_string(wav.size()) + " bytes)");
        return false;
    }
    const auto bytes = static_cast<std::int64_t>(pcm->size());
    // The ceiling is judged with the same time formula that `runWholeFilePass` later gives the
    // timeout, so the two must stay in step.
    if (auto reason = DictationBridgeCeiling::verdict(bytes, [secondOpinion](std::int64_t count) {
            return wholeFilePassSeconds(secondOpinion, count);
        })) {
        Log::write("Dictation bridge not asked: " + std::to_string(bytes) + " bytes are " + *reason +
                   "; the saved-WAV net takes them");
        return false;
    }
    // Decided before `launchWorker`, so a refused second opinion neither starts a worker nor
    // competes with a session or stretch jobs.
    if (secondOpinion) {
        if (auto refusal = DictationFinalRoute::workerRefusal(runsParakeet(), ready_, session_.has_value(),
                                                              stretchInFlight_ || !stretchQueue_.empty())) {
            Log::write("Whole-file pass not asked: " + *refusal + "; " + std::to_string(bytes) +
                       " bytes take the saved-WAV net");
            return false;
        }
    }
    launchWorker();
    if (!runsParakeet() || session_) {
        Log::write("Dictation bridge unavailable (worker " + std::string(process_ ? "busy" : "absent") +
                   "); " + std::to_string(bytes) + " bytes take the saved-WAV net");
        return false;
    }
    Session session;
    session.id = platform::Crypto::uuidString();
    session.url = file;
    session.language = language;
    session.bytes = bytes;
    session.sha256 = platform::Crypto::sha256Hex(*pcm);
    // There is no live text to type in a pass over a finished file, so stray hypotheses are
    // dropped.
    session.acceptsPartials = false;
    // A second opinion begins as already repeated, so a worker death does not lead to another
    // attempt.
    session.repeated = secondOpinion;
    // Marks the requests as unwritten; `runWholeFilePass` does nothing without it.
    session.awaitingRestart = true;
    session.secondOpinion = secondOpinion;
    session.startedAt = platform::Clock::active().uptime();
    session.completion = std::move(completion);
    session.audio = wav;
    session.savedFile = true;
    session_ = std::move(session);
    Log::write("Dictation final pass goes to the bridge: " + std::to_string(bytes) +
               " bytes, language selection " + language.value_or("auto") + ", worker " +
               (ready_ ? "ready" : "starting"));
    if (ready_) {
        runWholeFilePass();
    }
    return true;
}

// Writes the waiting `start` and `finish` of a whole-file pass or of a final being repeated.
// Clearing the flag first makes a second call do nothing.
void NativePilot::runWholeFilePass() {
    platform::assertMainThread();
    if (!session_ || !session_->awaitingRestart || !session_->bytes || !session_->sha256) {
        return;
    }
    Session& session = *session_;
    session.awaitingRestart = false;
    writeRequest(
        NativePilotProtocol::start(session.id, session.url.string(), session.language, std::nullopt));
    writeRequest(NativePilotProtocol::finish(session.id, *session.bytes, *session.sha256));
    // The timer starts with the requests and not in `askBridge`, so the time a worker needs to
    // load is not taken from the pass.
    scheduleFinalTimeout(session.id, wholeFilePassSeconds(session.secondOpinion, *session.bytes));
}

// Tries to save a final whose worker died. The session must already be out of `session_`, because
// success moves it back in and leaves the argument spent. On false the argument still holds its
// completion, which the caller has to answer.
bool NativePilot::handleWorkerDeath(Session& session) {
    if (!session.completion) {
        return false;
    }
    const auto repair = NativePilotWorkerDeath::decide(
        session.bytes && session.sha256, platform::Files::exists(session.url), session.repeated);
    if (repair.kind == NativePilotWorkerDeath::Repair::Kind::failCleanly) {
        Log::write("Native pilot worker died: " + repair.reason +
                   "; the saved audio falls back to the selected recognizer");
        return false;
    }
    launchWorker();
    if (!process_) {
        Log::write("Native pilot worker died and could not be relaunched; the saved audio falls back to the "
                   "selected recognizer");
        return false;
    }
    // Allows one repeat: at the next death the decision sees the flag.
    session.repeated = true;
    // The requests are not written here; they wait until the new worker is ready.
    session.awaitingRestart = true;
    // Read before the move, since the log line below must not rely on the spent session.
    const std::int64_t bytes = *session.bytes;
    session_ = std::move(session);
    Log::write("Native pilot worker died with a final pass in flight; relaunched, repeating the final over " +
               std::to_string(bytes) + " saved bytes");
    return true;
}

} // namespace marlet
