/*
 * Runs one practice dictation at a time through capture, a short tail after the release, file
 * recognition and the final text. start opens the attempt, stop closes live typing and schedules
 * tailElapsed, and recordingFinished sends the file to recognition, whose callback reaches
 * applyTranscript. Each asynchronous step holds a weak pointer and the attempt's generation, so
 * reset can orphan whatever is still on its way. Live words and the final transcript share one
 * text, with transcriptBase_ remembering what stood there before the attempt.
 */
#include "onboarding/OnboardingDictationTrial.hpp"

#include "audio/Recorder.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "dictation/DictationActivity.hpp"
#include "dictation/DictationPipeline.hpp"
#include "dictation/EngineIdle.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "dictationkeys/KeyWatchdog.hpp"
#include "onboarding/Publish.hpp"
#include "onboarding/TrialLiveTypingTarget.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <unistd.h>
#include <utility>

namespace marlet {
namespace {

using TrialPhase = OnboardingTrialPhase;

// The line break an attempt puts between the earlier practice text and its own words.
std::string withSeparator(const std::string& base) {
    // An empty base gets no separator, so the first attempt does not begin with a blank line.
    return base.empty() ? base : base + "\n";
}

} // namespace

OnboardingDictationTrial& OnboardingDictationTrial::shared() {
    return platform::Platform::current().shared<OnboardingDictationTrial>();
}

OnboardingDictationTrial::OnboardingDictationTrial() : OnboardingDictationTrial(Effects::live()) {}

OnboardingDictationTrial::OnboardingDictationTrial(Effects effects) : effects_(std::move(effects)) {}

OnboardingDictationTrial::~OnboardingDictationTrial() {
    // The queued tail holds only a weak pointer and would do nothing by then; cancelling it drops
    // the pending work as well.
    if (tail_) {
        tail_->cancel();
    }
}

platform::ui::Subscription
OnboardingDictationTrial::observePhase(std::function<void(OnboardingTrialPhase)> changed) const {
    return phase_.observe(std::move(changed));
}

platform::ui::Subscription
OnboardingDictationTrial::observeText(std::function<void(const std::string&)> changed) const {
    return text_.observe(std::move(changed));
}

bool OnboardingDictationTrial::isBusy() const {
    return phase() == TrialPhase::listening || phase() == TrialPhase::recognizing;
}

std::optional<std::string> OnboardingDictationTrial::statusText() const {
    switch (phase()) {
    case TrialPhase::listening:
        return Localization::string("onboard.trial.listening", "Слушаю…");
    case TrialPhase::recognizing:
        return Localization::string("onboard.trial.recognizing", "Распознаю…");
    case TrialPhase::failed:
        return Localization::string("onboard.trial.failed", "Не удалось распознать. Попробуйте ещё раз.");
    case TrialPhase::idle:
    case TrialPhase::complete:
        break;
    }
    return std::nullopt;
}

void OnboardingDictationTrial::setPhase(OnboardingTrialPhase phase) {
    publish(phase_, phase);
}

void OnboardingDictationTrial::setText(std::string text) {
    publish(text_, std::move(text));
}

bool OnboardingDictationTrial::acceptsLiveWrites(std::uint64_t generation) const {
    // Both checks are needed: the generation turns away a target from an earlier attempt, the flag
    // turns away the current one once its key is released.
    return generation == generation_ && localWritesAllowed_;
}

void OnboardingDictationTrial::appendLive(std::string_view text) {
    setText(this->text() + std::string(text));
}

void OnboardingDictationTrial::start(const ShortcutBinding& binding) {
    // isBusy covers this trial, while the other two checks cover a capture or capture tail
    // elsewhere in the app that still needs the recorder.
    if (isBusy() || isDictationRecording() || pendingCaptureTail()) {
        return;
    }
    // Raised before the recorder starts, so the loss callback below carries this attempt's number
    // and not the previous one's.
    const std::uint64_t generation = ++generation_;
    setPhase(TrialPhase::listening);
    auto& recorder = effects_.recorder();
    // weak_from_this yields a usable pointer only when a shared_ptr owns the trial; otherwise the
    // lock fails and the callbacks do nothing.
    std::weak_ptr<OnboardingDictationTrial> weak = weak_from_this();
    const bool started = recorder.start(
        [weak, generation] {
            if (auto self = weak.lock()) {
                self->captureLost(generation);
            }
        },
        nullptr, effects_.earlyCapture());
    // Leaves before isCapturing_ is set and the text is touched, so a later stop returns false and
    // no separator needs removing.
    if (!started) {
        setPhase(TrialPhase::failed);
        return;
    }
    EngineIdle::touchDictation();
    isCapturing_ = true;
    beginPracticeCapture();
    auto target = makeLiveTarget(generation);
    captureFile_ = recorder.activeURL();
    const bool streaming = captureFile_ && effects_.beginSession(*captureFile_, {.target = target,
                                                                                 .deferredTarget = false,
                                                                                 .startUptime = 0,
                                                                                 .useNow = true,
                                                                                 .demonstration = true});
    // Without a streaming session the attempt goes on: the capture is still recognised from its
    // file after the release, only without live words.
    if (!streaming) {
        EngineIdle::prepareForDictation();
    }
    effects_.cancelLivePolish();
    effects_.showListening();
    activityOwner_ = DictationActivity::begin();
    armDictationKeyTimer(binding);
}

std::shared_ptr<TrialLiveTypingTarget> OnboardingDictationTrial::makeLiveTarget(std::uint64_t generation) {
    // The base is saved before the separator goes in. With "one" in the field the base is "one"
    // and the text becomes "one\n"; live words are added after that, and a final "two" gives
    // "one\ntwo".
    transcriptBase_ = text();
    setText(withSeparator(text()));
    localWritesAllowed_ = true;
    return std::make_shared<TrialLiveTypingTarget>(weak_from_this(), generation, text());
}

bool OnboardingDictationTrial::stop() {
    if (!isCapturing_) {
        return false;
    }
    if (const auto& file = effects_.recorder().activeURL()) {
        effects_.keyReleased(*file);
    }
    // Closed at the release and not at the end of the tail, so words the worker reports late
    // cannot alter the text while recognition is pending.
    localWritesAllowed_ = false;
    isCapturing_ = false;
    setDictationRecording(false);
    cancelDictationKeyTimer();
    resetDictationPressGesture();
    setPhase(TrialPhase::recognizing);
    effects_.showRecognizing();
    std::weak_ptr<OnboardingDictationTrial> weak = weak_from_this();
    // The recorder keeps running for tailSeconds, so the end of the last word is not cut off.
    // tail_ stays set meanwhile, which tells reset that the recorder is still in use.
    tail_ = platform::WorkItem::make([weak, generation = generation_] {
        if (auto self = weak.lock()) {
            self->tailElapsed(generation);
        }
    });
    platform::DispatchQueue::main().asyncAfter(tailSeconds, tail_);
    return true;
}

void OnboardingDictationTrial::tailElapsed(std::uint64_t generation) {
    if (generation != generation_) {
        return;
    }
    // Cleared before the hand-over, so a reset during recognition no longer takes the recorder for
    // held.
    tail_.reset();
    auto& recorder = effects_.recorder();
    const auto handed = recorder.finishAndHandOver();
    if (!handed) {
        setPhase(TrialPhase::failed);
        endLiveSession();
        return;
    }
    // The negated form also sends a duration that is not a number down this path. A capture of 0.2
    // seconds is dropped and the phase returns to idle, not failed, since a brief tap is no
    // recognition error.
    if (!(handed->duration >= minimumSeconds)) {
        discardCapture(handed->url);
        setPhase(TrialPhase::idle);
        endLiveSession();
        return;
    }
    std::weak_ptr<OnboardingDictationTrial> weak = weak_from_this();
    recorder.awaitFinishedFile(handed->url, [weak, generation, url = handed->url] {
        if (auto self = weak.lock()) {
            self->recordingFinished(generation, url);
        }
    });
}

void OnboardingDictationTrial::recordingFinished(std::uint64_t generation, const std::filesystem::path& url) {
    // The attempt was replaced while its file was being finished. Nobody else will pick the
    // recording up, so it is deleted here.
    if (generation != generation_) {
        (void)platform::Files::remove(url);
        return;
    }
    DictationPipeline::Request request;
    request.recordingURL = url;
    request.timing = std::make_shared<DictationTiming>();
    std::weak_ptr<OnboardingDictationTrial> weak = weak_from_this();
    request.practiceCallback = [weak, generation](std::optional<std::string> transcript) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) {
            return;
        }
        // applyTranscript goes first because it needs transcriptBase_, which endLiveSession
        // clears.
        self->applyTranscript(transcript, generation);
        self->endLiveSession();
    };
    request.useCurrentGeneration = true;
    request.finish = [](DictationVisualCompletion) {};
    effects_.recognize(std::move(request));
}

void OnboardingDictationTrial::applyTranscript(const std::optional<std::string>& transcript,
                                               std::uint64_t generation) {
    if (generation != generation_ || phase() == TrialPhase::complete) {
        return;
    }
    localWritesAllowed_ = false;
    // Taking the base out here makes the later dropDanglingSeparator find nothing to undo, so it
    // cannot touch the finished text.
    const auto base = std::exchange(transcriptBase_, std::nullopt);
    if (transcript && !transcript->empty()) {
        // The final replaces whatever live typing wrote for this attempt.
        if (base) {
            setText(base->empty() ? *transcript : *base + "\n" + *transcript);
        } else {
            setText(text().empty() ? *transcript : text() + "\n" + *transcript);
        }
        setPhase(TrialPhase::complete);
        return;
    }
    // An empty result removes the separator only if nothing followed it. Live words or the
    // person's edits make the comparison fail and stay in the field.
    if (base && text() == withSeparator(*base)) {
        setText(*base);
    }
    setPhase(TrialPhase::failed);
}

void OnboardingDictationTrial::dropDanglingSeparator() {
    if (transcriptBase_ && text() == withSeparator(*transcriptBase_)) {
        setText(*transcriptBase_);
    }
    transcriptBase_.reset();
}

void OnboardingDictationTrial::endLiveSession() {
    localWritesAllowed_ = false;
    dropDanglingSeparator();
    // The owner is moved out as it is passed on, so a second call cannot hand over the same owner
    // again.
    DictationActivity::end(std::exchange(activityOwner_, std::nullopt));
    effects_.showIdle();
}

// Neither the worker's session nor the person's voice outlives an attempt that is given up: an open
// session would turn the next one away.
void OnboardingDictationTrial::discardCapture(const std::filesystem::path& url) {
    effects_.cancelSession(url);
    (void)platform::Files::remove(url);
}

void OnboardingDictationTrial::captureLost(std::uint64_t generation) {
    // After stop, isCapturing_ is false, so a loss reported during the tail is ignored here and
    // tailElapsed settles the outcome.
    if (generation != generation_ || !isCapturing_) {
        return;
    }
    localWritesAllowed_ = false;
    isCapturing_ = false;
    setDictationRecording(false);
    if (auto tail = std::exchange(tail_, nullptr)) {
        tail->cancel();
    }
    cancelDictationKeyTimer();
    resetDictationPressGesture();
    setPhase(TrialPhase::failed);
    Log::write(captureLostLine);
    // Uses the file noted at the start of the attempt, as the recorder's own active file may no
    // longer be available after a loss.
    if (const auto file = std::exchange(captureFile_, std::nullopt)) {
        discardCapture(*file);
    }
    for (const auto& piece : effects_.recorder().retainedURLs()) {
        (void)platform::Files::remove(piece);
    }
    endLiveSession();
}

void OnboardingDictationTrial::reset() {
    // Both values are read before anything below changes them. tail_ counts as held because
    // isCapturing_ is already false during the tail although the recorder still runs.
    const bool held = isCapturing_ || tail_;
    const bool busy = isBusy();
    localWritesAllowed_ = false;
    dropDanglingSeparator();
    // From here the tail, the awaited file and the recognition callback of the old attempt all
    // fail their generation check.
    ++generation_;
    if (auto tail = std::exchange(tail_, nullptr)) {
        tail->cancel();
    }
    resetDictationPressGesture();
    if (held) {
        setDictationRecording(false);
        cancelDictationKeyTimer();
        if (const auto handed = effects_.recorder().finishAndHandOver()) {
            discardCapture(handed->url);
        }
    }
    isCapturing_ = false;
    // A complete or failed phase is left as it is; only an attempt under way returns to idle and
    // ends its activity.
    if (busy) {
        setPhase(TrialPhase::idle);
        endLiveSession();
    }
}

} // namespace marlet
