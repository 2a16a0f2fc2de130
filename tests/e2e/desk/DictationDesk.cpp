/*
 * Runs dictations against the launched app and times them. The constructors prepare the bundle and
 * wrap the pipeline's worker client before launch, so each final asked for is stamped in
 * `timeline_`. `speak` starts a fresh timeline and remembers the log's size; `press` adds the key,
 * and `release` lets it go, passes the capture tail and searches the log from that remembered
 * size. `dictate` is these steps in one call. Waiting goes through `advanceClockUntil` on the
 * manual clock, while the timeline is mostly wall time, so the two must not be mixed.
 */
#include "tests/e2e/desk/DictationDesk.hpp"

#include "dictation/DictationPipelineServices.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "dictationkeys/DictationKeyState.hpp"
#include "platform/audio/MicrophoneSource.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/tests/NativePilotBundle.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneSpeech.hpp"

namespace marlet::testing {
namespace {

constexpr double clockStep = 0.01; // seconds of the manual clock per step of `pace`
constexpr double speechTail = 0.2; // the key stays down this long after the speech
// One tone frame of audio, the step of the clock while the microphone speaks.
constexpr double toneFrameSeconds =
    static_cast<double>(tone::ToneSpeech::frameLength) / tone::ToneSpeech::sampleRate;

// Speech that cannot be encoded counts as 0 s, which leaves only `speechTail` between the press
// and `speechEndsAt_`.
double spokenSeconds(std::string_view said) {
    const auto samples = tone::ToneSpeech::encode(said);
    return samples ? static_cast<double>(samples->size()) / tone::ToneSpeech::sampleRate : 0;
}

} // namespace

DictationDesk::DictationDesk(WithoutModel, Gpu gpu, std::optional<std::filesystem::path> keptHome)
    : AppDesk(std::move(keptHome)) {
    platform::gpu::GpuSwitches::current().noDevice = gpu == Gpu::none;
    installNativePilotRuntime(bundle().path());
    installWorkerHelper(bundle().path(), MARLET_WORKER_PATH);
    watchTheWorkerFinal();
}

DictationDesk::DictationDesk(Gpu gpu, std::optional<std::filesystem::path> keptHome,
                             const std::function<void(DictationDesk&)>& beforeLaunch)
    : DictationDesk(WithoutModel{}, gpu, std::move(keptHome)) {
    // The delegated constructor has already installed the runtime, the worker and the timed
    // services; the model must follow before `launch`, and `beforeLaunch` sees the finished
    // bundle.
    installNativePilot(bundle().path());
    if (beforeLaunch) {
        beforeLaunch(*this);
    }
    launch();
    auto& pilot = NativePilot::shared();
    // With live typing off no worker starts, so there is nothing to wait for.
    ready_ = !NativePilot::isEnabledSetting() ||
             runMainUntil([&] { return pilot.ready(); }); // it loads its model in real time
    markLog();
}

DictationDesk::~DictationDesk() {
    // The app quits while the timed services are still in place; then the live ones replace them,
    // because the timed ones hold `this` and must not outlive the desk.
    quit();
    DictationPipeline::useServices(DictationPipelineServices::live());
}

// The pipeline's worker client, timed: when it was asked for a final and when it answered, both for a
// streamed dictation and for a whole-file pass.
void DictationDesk::watchTheWorkerFinal() {
    using Services = DictationPipelineServices;
    // A second request overwrites the first: `finishSent` starts again and the old `finalReceived`
    // is cleared, so the two never pair a new question with an earlier answer.
    auto timed = [this](Services::WorkerCompletion completion) {
        timeline_.finishSent = WallClock::now();
        timeline_.finalReceived.reset();
        return [this, completion = std::move(completion)](std::optional<std::string> text,
                                                          Services::Receipt receipt) {
            timeline_.finalReceived = WallClock::now();
            completion(std::move(text), std::move(receipt));
        };
    };
    // Nothing asked, no final awaited.
    auto asked = [this](bool sent) {
        if (!sent) {
            timeline_.finishSent.reset();
        }
        return sent;
    };
    auto services = Services::live();
    // `live` copies the untimed function before the assignment replaces it; reading the member at
    // call time would make the wrapper call itself.
    services.finishSession =
        [timed, asked, live = services.finishSession](const Services::Path& file, const std::string& wav,
                                                      const std::optional<std::string>& language,
                                                      Services::WorkerCompletion completion) {
            // `timed` runs while the arguments are evaluated, so `finishSent` is stamped before
            // the live client starts, and `asked` can take the stamp back when nothing was sent.
            return asked(live(file, wav, language, timed(std::move(completion))));
        };
    services.askBridge = [timed, asked,
                          live = services.askBridge](const Services::Path& file, const std::string& wav,
                                                     const std::optional<std::string>& language,
                                                     bool wholeFile, Services::WorkerCompletion completion) {
        return asked(live(file, wav, language, wholeFile, timed(std::move(completion))));
    };
    DictationPipeline::useServices(std::move(services));
}

void DictationDesk::noteTextChange(const std::string& before) {
    // Only the first change since `speak` is kept. It is seen when a wait checks its condition, so
    // the stamp can be a clock step later than the change itself.
    if (!timeline_.textInField && editorText() != before) {
        timeline_.textInField = WallClock::now();
        timeline_.textInFieldUptime = clock.uptime();
    }
}

bool DictationDesk::settle(const std::function<bool()>& done, double clockSeconds) {
    // The comparison starts from the text as it is now; a change made before this call is not
    // noted by it.
    const std::string before = editorText();
    return pace(
        [&] {
            noteTextChange(before);
            return done();
        },
        clockSeconds);
}

bool DictationDesk::pace(const std::function<bool()>& done, double clockSeconds) {
    return advanceClockUntil(clock, done, {clockStep, clockSeconds});
}

bool DictationDesk::dictate(std::string_view said, std::string_view key,
                            const std::function<void()>& whileHeld, std::string_view until,
                            double clockSeconds) {
    press(said, key);
    // The clock goes to the end of the speech in one call. With 1.5 s of speech pressed at uptime
    // 10, that is 10 + 1.5 + 0.2 = 11.7.
    clock.advanceTo(speechEndsAt_);
    if (whileHeld) {
        whileHeld();
    }
    return release(until, clockSeconds);
}

void DictationDesk::press(std::string_view said, std::string_view key) {
    speak(said);
    heldKey_ = std::string(key);
    scenario.hold(key, true);
}

void DictationDesk::speak(std::string_view said) {
    // Reset before the key goes down, so that whatever the press itself causes already belongs to
    // this dictation.
    timeline_ = Timeline{};
    logAtPress_ = logSize();
    if (auto source = platform::MicrophoneSource::toneSpeech(said)) {
        scenario.play(std::move(*source));
    }
    speechEndsAt_ = clock.uptime() + spokenSeconds(said) + speechTail;
}

bool DictationDesk::speakUntil(const std::function<bool()>& done, double clockSeconds) {
    // Unlike `settle`, this does not look at the editor, so text that appears during the speech
    // gets no stamp here.
    return advanceClockUntil(clock, done, {toneFrameSeconds, clockSeconds});
}

bool DictationDesk::speakToTheEnd(double clockSeconds) {
    return speakUntil([this] { return clock.uptime() >= speechEndsAt_; }, clockSeconds);
}

std::string DictationDesk::latestHypothesis() const {
    const auto& session = NativePilot::shared().session();
    return session ? session->lastPartialText : std::string();
}

bool DictationDesk::passCaptureTail(double seconds) {
    const std::string before = editorText();
    const double due = clock.uptime() + seconds;
    const auto pacedFrom = WallClock::now();
    const bool paced = pace(
        [&] {
            noteTextChange(before);
            // Stops one step short of `due`; the half step absorbs rounding in the summed steps.
            // From uptime 10 with a tail of 0.3 s the limit is 10.285, so pacing ends at 10.29 and
            // `advanceTo` makes the last step to 10.3.
            return clock.uptime() > due - 1.5 * clockStep;
        },
        seconds);
    timeline_.tailPaced = WallClock::now() - pacedFrom;
    if (!paced) {
        return false;
    }
    clock.advanceTo(due);
    // Text written at the very end of the tail must be noted here: the `settle` that follows in
    // `release` would take it as its starting text.
    noteTextChange(before);
    return true;
}

bool DictationDesk::release(std::string_view until, double clockSeconds) {
    // Stamped before the key goes up, so the work the app does on the key-up itself is counted.
    timeline_.keyUp = WallClock::now();
    scenario.hold(heldKey_, false);
    if (pendingCaptureTail() && !passCaptureTail(DictationKeyState::captureTailSeconds)) {
        return false;
    }
    // A line the held key's steps wrote counts too.
    std::size_t checked = logAtPress_;
    return settle(
        [&] {
            // Taken before the lines are read, so a line added in between is read again next time
            // and not missed. An unchanged size spares reading the log at that step.
            const std::size_t size = logSize();
            if (size == checked) {
                return false;
            }
            for (const auto& line : logLinesFrom(checked)) {
                if (line.starts_with(until)) {
                    return true;
                }
            }
            checked = size;
            return false;
        },
        clockSeconds);
}

} // namespace marlet::testing
