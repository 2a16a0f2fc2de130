// Streaming dictation sessions: the key press, the hypotheses, the key release, the finish with its
// verified final, cancel and the watchdogs.
#include "common/Log.hpp"
#include "delivery/DictationAutofocusPolicy.hpp"
#include "delivery/NativeLiveTypingTarget.hpp"
#include "delivery/NativePilotAudio.hpp"
#include "dictation/DictationStartTiming.hpp"
#include "dictation/RecognizerMarkers.hpp"
#include "dictation/RecognizerRepeatShadow.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Thread.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/NativePilotProtocol.hpp"

#include <algorithm>

namespace marlet {
namespace {

using AbsenceReason = DictationLiveTypingAbsence::Reason;

// Seconds on the clock that `startedAt` and `firstHypothesisAt` share. A `startUptime` handed in
// by a caller must come from the same clock, or the logged latency is meaningless.
double sessionUptime() {
    return platform::Clock::active().uptime();
}

std::string wireLanguage(const std::optional<std::string>& language) {
    return language.value_or("auto");
}

// The stop reason for two cases: a hypothesis out of order in `handleHypothesis`, and a finished
// recording shorter than the audio already recognised in `finishSession`.
constexpr std::string_view streamIdentityChanged = "stream identity changed";

} // namespace

// True means a session is open and its `start` was written. On false no session was opened for
// this file, and `liveAbsence_` holds the reason under the file's path until `reportLiveAbsence`
// logs it.
bool NativePilot::beginSession(const Path& file, const SessionStart& start) {
    platform::assertMainThread();
    NativeLiveTypingReceipt::supersedePendingReturns(true);
    // An empty handoff is put down for the new file before any early return, so a dictation that
    // gets no stream has no receipt of its own to collect.
    liveHandoff_.hold(nullptr, file);
    liveAbsence_.reset();
    const auto selected = ModelChoice::selected();
    const bool sherpa = selected && selected->engine == ASREngine::sherpa;
    const bool runnable = canRun();
    if (!sherpa && runnable) {
        Log::write("Native pilot: no live typing, Whisper " + ModelChoice::selectedID() +
                   " makes this dictation's final");
    }
    const auto language = effects_.recognitionLanguage();
    const bool languageTaken = NativePilotEngines::supports(NativePilotEngine::parakeet, language);
    if (!(runnable && sherpa && languageTaken)) {
        const bool assetsReady = NativePilotAssets::readiness() == NativePilotAssetReadiness::ready;
        liveAbsence_ = LiveAbsence{
            file, DictationLiveTypingAbsence::availability(sherpa, isEnabledSetting(), assetsReady,
                                                           selected.has_value(), languageTaken)
                      .value_or(AbsenceReason::Case::notEligible)};
        return false;
    }
    // The flag is raised only around the launch and lowered at once, so a later launch for an
    // ordinary dictation does not find it set.
    demonstrationWanted_ = start.demonstration;
    launchWorker();
    demonstrationWanted_ = false;
    // Checked after the launch, because the launch is what may bring the worker up. A session that
    // is already open is never replaced by a new one.
    if (runsParakeet() && !session_) {
        sendStart(file, language, start, selected->engine);
        return true;
    }
    Log::write("Native pilot unavailable or busy; this recording uses the saved-WAV route");
    // The dereference holds because the test above failed: if the worker runs here, an open
    // session must have been the cause.
    liveAbsence_ = LiveAbsence{file, runsParakeet() ? AbsenceReason::workerBusy(session_->busyKind())
                                                    : AbsenceReason(AbsenceReason::Case::workerUnavailable)};
    return false;
}

// Opens the session and writes its `start`. The caller must have checked that `session_` is empty,
// since the assignment below would drop an open session along with its completion.
void NativePilot::sendStart(const Path& file, const std::optional<std::string>& language,
                            const SessionStart& start, ASREngine engine) {
    const bool liveTyping = liveTypingSetting();
    auto receipt =
        NativeLiveTypingReceipt::arm(liveTyping, language, start.target, start.deferredTarget,
                                     NativeLiveTypingReceipt::Environment::live(liveTypingServices_));
    liveHandoff_.hold(receipt, file);
    Session session;
    session.id = platform::Crypto::uuidString();
    session.url = file;
    session.language = language;
    session.liveTyping = receipt;
    session.demonstration = start.demonstration;
    session.dictationEngine = engine;
    // The zero point of the latency log: with a start at 100.0 and a first hypothesis at 100.75,
    // `handleHypothesis` logs 750 ms.
    session.startedAt = start.useNow ? sessionUptime() : start.startUptime;
    session.deferredTarget = start.deferredTarget;
    session.awaited.emplace("the recognition worker's hypotheses of the dictation it reads",
                            platform::AwaitedAnswer::Pace::realTime);
    // Copied first, because the move on the next line leaves `session` without a usable id, and
    // the request and the watchdog still need it.
    const std::string id = session.id;
    session_ = std::move(session);
    // The session streams even with live typing off, since its final is still wanted; only the
    // reason for the missing typing is noted.
    if (!liveTyping) {
        liveAbsence_ = LiveAbsence{file, AbsenceReason::Case::liveTypingOff};
    }
    // `silence_flush` is sent as an explicit false here, while a whole-file pass leaves the key
    // out.
    writeRequest(NativePilotProtocol::start(id, file.string(), language, false));
    Log::write("Native pilot streaming accepted: parakeet, language selection " + wireLanguage(language) +
               ", worker " + (ready_ ? "ready" : "loading"));
    if (liveTyping) {
        if (start.deferredTarget) {
            Log::write("Native live typing pending: preparing target beside recognition");
        } else if (receipt) {
            Log::write("Native live typing armed for the original focused field");
            logLiveDeliveryTarget(receipt->target()->diagnosticRole());
        } else {
            Log::write("Native live typing unavailable: no stable editable target");
        }
    }
    scheduleSessionWatchdog(id);
}

// Takes one hypothesis, or a phrase boundary that confirms the last one. The caller must have made
// sure that `session_` is set. Events arriving after the key release or Escape are dropped at the
// first test.
void NativePilot::handleHypothesis(const Json& event, bool phraseBoundary) {
    Session& session = *session_;
    if (!session.acceptsPartials) {
        return;
    }
    const auto bytes = NativePilotProtocol::integer(event, "bytes");
    // A boundary repeated at the same byte is ignored instead of stopping live typing. A missing
    // byte count does not compare equal, so it goes on to be refused below.
    if (phraseBoundary && bytes == session.lastBoundaryBytes) {
        return;
    }
    const auto text = platform::jsonString(event, "text");
    // Partials must advance; a boundary may sit on the last partial but must pass the last
    // boundary. With the last partial at 32000 and the last boundary at 16000, a partial at 32000
    // is refused, a boundary at 32000 is accepted and one at 31000 is refused.
    bool inOrder = bytes && text &&
                   (phraseBoundary ? *bytes >= session.lastPartialBytes && *bytes > session.lastBoundaryBytes
                                   : *bytes > session.lastPartialBytes);
    const std::string cleaned = inOrder ? RecognizerMarkers::clean(*text, false) : std::string();
    // A boundary brings no new words: its cleaned text must equal the last partial. A mismatch
    // stops the receipt but leaves the session open, so the final can still be asked for.
    if (!inOrder || (phraseBoundary && cleaned != session.lastPartialText)) {
        if (session.liveTyping) {
            session.liveTyping->stop(std::string(streamIdentityChanged));
        }
        return;
    }
    // An empty hypothesis does not count as the first, so the latency measures the wait for actual
    // words.
    if (!session.firstHypothesisAt && !cleaned.empty()) {
        const double now = sessionUptime();
        session.firstHypothesisAt = now;
        DictationStartTiming::shared().mark("first-hypothesis");
        if (auto firstAudio = NativePilotProtocol::integer(event, "first_audio_ms");
            firstAudio && *firstAudio >= 0) {
            Log::write("Native latency: first buffered PCM ms=" + std::to_string(*firstAudio) +
                       " from worker stream start");
        }
        Log::write("Native latency: first hypothesis ms=" +
                   std::to_string(static_cast<std::int64_t>((now - session.startedAt) * 1000)) +
                   " target=" + (session.liveTyping ? "ready" : "pending-or-unavailable"));
    }
    // Kept even while there is no receipt, because `attachDeferredTarget` replays this text to a
    // target that arrives later, and `finishSession` compares the byte count with the finished
    // recording.
    session.lastPartialBytes = *bytes;
    session.lastPartialText = cleaned;
    if (phraseBoundary) {
        session.lastBoundaryBytes = *bytes;
        Log::write("Native live typing quiet boundary accepted at PCM byte " + std::to_string(*bytes));
    }
    if (session.liveTyping) {
        session.liveTyping->receiveHypothesis(cleaned, phraseBoundary);
    }
}

// Gives a running session the receipt it could not have at the start, because its target was still
// being prepared. It may come after several hypotheses, so the new receipt is brought up to date
// before this returns.
void NativePilot::attachDeferredTarget(const std::shared_ptr<NativeLiveTypingTargeting>& target,
                                       const Path& file) {
    platform::assertMainThread();
    // Guards the dereferences below: without a session for this file, `&&` stops before `session_`
    // is touched.
    const bool same = hasSessionFor(file);
    if (!DictationAutofocusPolicy::armsLiveTyping(same, same && session_->acceptsPartials,
                                                  same && session_->liveTyping, liveTypingSetting())) {
        return;
    }
    Session& session = *session_;
    auto receipt = std::make_shared<NativeLiveTypingReceipt>(
        target, session.language, session.startedAt, false,
        NativeLiveTypingReceipt::Environment::live(liveTypingServices_));
    receipt->startMonitors();
    session.liveTyping = receipt;
    liveHandoff_.hold(receipt, file);
    // The first hypothesis may have come before the receipt existed, so the session's time is
    // carried over unless the receipt already has one.
    if (!receipt->firstHypothesisAt() && session.firstHypothesisAt) {
        receipt->setFirstHypothesisAt(*session.firstHypothesisAt);
    }
    // Replays only the latest text. It counts as a boundary when nothing followed the last one: a
    // partial and a boundary both at 48000 give true, and a further partial at 64000 gives false.
    // The test for at least 1 keeps the starting zeros from matching.
    if (!session.lastPartialText.empty()) {
        receipt->receiveHypothesis(session.lastPartialText,
                                   session.lastBoundaryBytes >= 1 &&
                                       session.lastBoundaryBytes == session.lastPartialBytes);
    }
    Log::write("Native live typing armed after asynchronous target preparation");
    logLiveDeliveryTarget(target->diagnosticRole());
}

// Closes the session to further hypotheses before flushing what is queued, so nothing is added
// behind the flush. The session itself stays open for `finishSession`.
void NativePilot::keyReleased(const Path& file) {
    platform::assertMainThread();
    if (hasSessionFor(file)) {
        session_->acceptsPartials = false;
        if (session_->liveTyping) {
            session_->liveTyping->flushQueued();
        }
    }
}

// Stops the receipt where `keyReleased` would flush it. The worker is not told here: the session
// stays open until `cancelSession` or another path closes it.
void NativePilot::escapeCancelled(const Path& file) {
    platform::assertMainThread();
    if (hasSessionFor(file)) {
        session_->acceptsPartials = false;
        if (session_->liveTyping) {
            session_->liveTyping->stop(
                "the dictation was cancelled with Escape; what is already typed stays");
        }
    }
}

void NativePilot::reportLiveAbsence(const std::optional<Path>& file,
                                    const std::optional<std::string>& targetState) {
    platform::assertMainThread();
    std::optional<AbsenceReason> reason;
    // A reason noted at the start wins over one worked out from the session, but only for the same
    // file.
    if (liveAbsence_ && file && liveAbsence_->file == *file) {
        reason = liveAbsence_->reason;
    } else if (file && hasSessionFor(*file)) {
        const Session& session = *session_;
        const auto& receipt = session.liveTyping;
        reason = DictationLiveTypingAbsence::afterSession(
            receipt != nullptr, receipt && receipt->hasWritten(), session.firstHypothesisAt.has_value(),
            session.deferredTarget, targetState);
    }
    // Cleared even when it belonged to another file, so a noted reason is reported at most once.
    liveAbsence_.reset();
    if (reason) {
        Log::write(DictationLiveTypingAbsence::logLine(*reason));
    }
}

// Asks for the final of the streamed dictation. False means nothing was changed and `completion`
// will not be called, so the caller must take another route; true means the completion now belongs
// to the session.
bool NativePilot::finishSession(const Path& file, const std::string& wav,
                                const std::optional<std::string>& language, Completion completion) {
    platform::assertMainThread();
    // The language must be the one the stream started with, so a session begun as automatic is
    // refused for "en". A completion already in place refuses a second finish.
    if (!session_ || !canRun() || session_->dictationEngine != ASREngine::sherpa || !runsParakeet() ||
        !NativePilotEngines::supports(NativePilotEngine::parakeet, language) ||
        session_->language != language || session_->url != file || session_->completion) {
        return false;
    }
    auto pcm = NativePilotAudio::pcmData(wav);
    if (!pcm) {
        return false;
    }
    Session& session = *session_;
    session.bytes = static_cast<std::int64_t>(pcm->size());
    session.sha256 = platform::Crypto::sha256Hex(*pcm);
    session.audio = wav;
    // The worker cannot have read more PCM than the recording holds, so the typed text may belong
    // to other audio. Only live typing stops; the final is still requested and verified by its
    // digest.
    if (*session.bytes < session.lastPartialBytes && session.liveTyping) {
        session.liveTyping->stop(std::string(streamIdentityChanged));
    }
    // Stored after the byte count and the digest, so a session awaiting a final has both to
    // compare with.
    session.completion = std::move(completion);
    writeRequest(NativePilotProtocol::finish(session.id, *session.bytes, *session.sha256));
    scheduleFinalTimeout(session.id, finalWaitSeconds(ready_, *session.bytes));
    return true;
}

// A worker that is still loading gets the whole-file time and 30 seconds more: ten seconds of
// audio are 320000 bytes, so 5 + 2.5 + 30 = 37.5 seconds.
double NativePilot::finalWaitSeconds(bool ready, std::int64_t bytes) {
    return ready ? 5 : wholeFilePassSeconds(false, bytes) + 30;
}

// Replaces the awaited hypotheses with the awaited final and starts the timer. The timer is not
// cancelled when the session closes; it then finds no session with its id and does nothing.
void NativePilot::scheduleFinalTimeout(const std::string& id, double seconds) {
    if (session_ && session_->id == id) {
        session_->awaited.emplace("the recognition worker's final of session " + id);
    }
    after(seconds, [id](NativePilot& self) {
        if (self.session_ && self.session_->id == id) {
            // Set before the shutdown, because `handleWorkerDeath` passes it to the repair
            // decision and a timed-out final must not be asked again.
            self.session_->repeated = true;
            Log::write("Native pilot final timed out; using the saved-WAV fallback");
            self.shutDownWorker(true);
        }
    });
}

// Ends the open session with the worker's event, whether a final or a failure. `session_` must be
// set. It is emptied before the completion runs, so the callback finds no session open.
void NativePilot::closeSession(const Json& event) {
    Session session = std::move(*session_);
    session_.reset();
    const auto text = platform::jsonString(event, "text");
    // A final counts only when it repeats the byte count and digest that were sent. Anything else
    // answers the completion with no text, which sends the caller to the saved WAV.
    const bool verified = platform::jsonString(event, "type") == "final" && session.completion && text &&
                          NativePilotProtocol::integer(event, "bytes") == session.bytes &&
                          platform::jsonString(event, "sha256") == session.sha256;
    if (verified) {
        Log::write("Native pilot final received; waveform identity verified");
        complete(session, RecognizerMarkers::clean(*text, true));
        // Takes the raw text, not the cleaned one, and runs after the completion so that it does
        // not hold up the dictation.
        RecognizerRepeatShadow::schedule(
            *text, RecognizerRepeatShadow::parseSteps(platform::jsonArray(event, "steps")), session.audio);
    } else {
        Log::write("Native pilot failed or waveform changed; using the saved-WAV net");
        complete(session, std::nullopt);
    }
    sendDecode();
}

// The callback is taken out before it is called, so it runs at most once even if it leads back
// here. Without one, nothing happens. The receipt is handed over even when there is no text.
void NativePilot::complete(Session& session, std::optional<std::string> text) {
    if (auto completion = std::exchange(session.completion, nullptr)) {
        completion(NativePilotCompletion{std::move(text), session.liveTyping});
    }
}

// Drops the session, tells the worker and answers a waiting completion with no text, so no caller
// is left waiting. A file without an open session is ignored.
void NativePilot::cancelSession(const Path& file) {
    platform::assertMainThread();
    if (!hasSessionFor(file)) {
        return;
    }
    Session session = std::move(*session_);
    session_.reset();
    writeRequest(NativePilotProtocol::cancel(session.id));
    complete(session, std::nullopt);
    sendDecode();
}

void NativePilot::scheduleSessionWatchdog(const std::string& id) {
    after(sessionWatchdogSeconds, [id](NativePilot& self) {
        if (!self.session_ || self.session_->id != id) {
            return;
        }
        // While this file is still being recorded the watchdog sets itself again, so a long
        // dictation is not cut off.
        if (self.effects_.activeRecording() == self.session_->url) {
            self.scheduleSessionWatchdog(id);
        } else {
            // A copy, because `cancelSession` moves the session out and a reference to its `url`
            // would not outlive that.
            const Path file = self.session_->url;
            self.cancelSession(file);
        }
    });
}

void NativePilot::scheduleUnfinishedCheck(const Path& file) {
    platform::assertMainThread();
    if (!hasSessionFor(file)) {
        return;
    }
    // Cancels only when no `finishSession` has supplied a completion by then. The id is captured
    // by value, so a newer session is left alone.
    after(unfinishedCheckSeconds, [id = session_->id](NativePilot& self) {
        if (self.session_ && self.session_->id == id && !self.session_->completion) {
            const Path file = self.session_->url;
            self.cancelSession(file);
        }
    });
}

// Flushes the queued text before the receipt changes hands, so the new owner does not begin with
// hypotheses still waiting.
std::shared_ptr<NativeLiveTypingReceipt> NativePilot::takeLiveHandoff(const Path& file) {
    platform::assertMainThread();
    auto receipt = liveHandoff_.take(file);
    if (receipt) {
        receipt->flushQueued();
    }
    return receipt;
}

// None once the session is closed, even if its receipt lives on in the handoff or with the
// completion's caller.
std::optional<std::string> NativePilot::livePrefix(const std::optional<Path>& captureFile) const {
    platform::assertMainThread();
    if (!captureFile || !hasSessionFor(*captureFile) || !session_->liveTyping) {
        return std::nullopt;
    }
    return session_->liveTyping->typedTextStillInField();
}

} // namespace marlet
