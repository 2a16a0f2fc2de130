/*
 * Keeps one child process running while something needs it and exchanges JSON lines with it. A
 * launch sets up a reader on a global queue, a serial writer queue and a termination handler, and
 * each returns to the main queue before it touches the client's state. There the callback checks
 * that its process is still the current one, so late news of a replaced worker is dropped. A
 * failed write, the end of output, an exit and a startup timeout all meet in shutDownWorker, which
 * repairs open work and may thereby launch the next worker.
 */
#include "recognition/NativePilot.hpp"

#include "common/Log.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"
#include "recognition/NativePilotEventReader.hpp"

#include <unistd.h>

namespace marlet {
namespace {

using platform::Defaults;
using platform::DispatchQueue;
using platform::Process;

bool pilotSettingOrTrue(std::string_view key) {
    return Defaults::standard().boolValue(key).value_or(true);
}

// Only a Boolean false switches mapped weights off; anything else leaves the worker's environment alone.
bool mappedWeightsOff() {
    auto value = Defaults::standard().object(NativePilot::mappedWeightsKey);
    return value && value->type() == Defaults::Value::Type::boolean && value->asBool() == false;
}

// "~/Library/Logs/<app folder>/native-pilot.log", capped and private before each worker appends.
std::string preparedWorkerLog() {
    const std::string folder = Log::directory();
    (void)platform::Files::createPrivateFolder(folder);
    const std::string path = folder + "/" + std::string(NativePilot::logFileName);
    Log::prepareChildLog(path);
    return path;
}

} // namespace

NativePilot& NativePilot::shared() {
    return platform::Platform::current().shared<NativePilot>();
}

NativePilot::NativePilot() : NativePilot(Effects::live()) {}

NativePilot::NativePilot(Effects effects) : effects_(std::move(effects)), writer_(std::string(writerLabel)) {}

// The worker goes with its client: its pipes close and its group is killed, so the reader ends.
NativePilot::~NativePilot() {
    if (process_) {
        process_->clearTerminationHandler();
        process_->kill();
    }
}

void NativePilot::enableByDefault(Defaults& defaults) {
    if (!defaults.object(enabledKey)) {
        (void)defaults.set(enabledKey, true);
    }
}

bool NativePilot::isEnabledSetting() {
    return pilotSettingOrTrue(enabledKey);
}

bool NativePilot::liveTypingSetting() {
    return pilotSettingOrTrue(liveTypingKey);
}

bool NativePilot::canRun() {
    return isEnabledSetting() && NativePilotAssets::readiness() == NativePilotAssetReadiness::ready;
}

bool NativePilot::liveTypingPossible() {
    auto selected = ModelChoice::selected();
    return canRun() && selected && selected->engine == ASREngine::sherpa;
}

bool NativePilot::finalRouteIsBridge() {
    return DictationFinalRoute::current() == DictationFinalRoute::Destination::bridge;
}

// A queued stretch alone is reason enough for a worker, even with live typing off. An ordinary
// session or an open draft is not; a session counts here only as a demonstration.
bool NativePilot::nothingNeedsWorker() const {
    return !liveTypingPossible() && !finalRouteIsBridge() && !stretchInFlight_ && stretchQueue_.empty() &&
           !heldForMeeting_ && !demonstrationWanted_ && (!session_ || !session_->demonstration);
}

bool NativePilot::runsParakeet() const {
    return process_ && runningEngine_ == NativePilotEngine::parakeet;
}

void NativePilot::launchWorker() {
    platform::assertMainThread();
    if (nothingNeedsWorker()) {
        shutDownWorker(true);
        return;
    }
    if (process_) {
        if (runningEngine_ != NativePilotEngine::parakeet) {
            shutDownWorker(true);
        }
        // Tested again because the shutdown above can relaunch for a waiting stretch, through
        // handleStretchFailure and relaunchForQueue. Going on would then overwrite the worker just
        // launched.
        if (process_) {
            return;
        }
    }
    auto files = NativePilotAssets::workerFiles(NativePilotEngine::parakeet);
    // Each failure from here on returns with process_ still null. enqueueStretch and
    // relaunchForQueue read that as no worker and fail the queued jobs.
    if (!files) {
        Log::write("Native pilot unavailable: runtime or verified model is missing; using Whisper");
        return;
    }
    const Path executable = platform::Bundle::main().helpersPath() / helperName;
    if (!platform::Files::exists(executable) || ::access(executable.c_str(), X_OK) != 0) {
        Log::write("Native pilot helper missing; using Whisper");
        return;
    }
    startWorker(executable, files->first, files->second);
}

void NativePilot::startWorker(const Path& executable, const Path& library, const Path& model) {
    Process::Options options;
    options.executable = executable.string();
    options.arguments = {"--native-asr-worker",
                         "--library",
                         library.string(),
                         "--model",
                         model.string(),
                         "--engine",
                         std::string(NativePilotEngines::rawValue(NativePilotEngine::parakeet))};
    options.environment = platform::Environment::current().all();
    if (mappedWeightsOff()) {
        options.environment["NEMO_SPEECH_MMAP_WEIGHTS"] = "0";
    }
    options.standardInput = Process::Stdio::pipe();
    options.standardOutput = Process::Stdio::pipe();
    options.standardError = Process::Stdio::appendTo(preparedWorkerLog(), Process::Stdio::Kind::nullDevice);
    auto launched = Process::launch(options);
    if (!launched) {
        Log::write("Native pilot could not start; using Whisper");
        return;
    }
    Log::noteChildLogsOff(launched->unopened);
    process_ = launched->process;
    runningEngine_ = NativePilotEngine::parakeet;
    // Shared with the writer queue's closures, so a write still queued keeps the handle alive
    // after shutDownWorker has let go of input_.
    input_ = std::make_shared<platform::FileHandle>(std::move(launched->input));
    ready_ = false;
    process_->setTerminationHandler(DispatchQueue::main(), [weak = weak_from_this()](Process& ended, auto) {
        if (auto self = weak.lock()) {
            self->workerEnded(ended);
        }
    });
    std::weak_ptr<Process> process = process_;
    DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([weak = weak_from_this(), process,
                output = std::make_shared<platform::FileHandle>(std::move(launched->output))] {
            readWorkerOutput(weak, process, output);
        });
    readinessAwaited_.emplace("the recognition worker's readiness");
    // This timer is not cancelled, so it carries the process it was set for. If worker A starts at
    // 0 s and B replaces it at 10 s, A's timer at 30 s finds another worker and does nothing, and
    // B has until 40 s.
    after(startupTimeoutSeconds, [process](NativePilot& self) {
        if (self.isWorker(process) && !self.ready_) {
            self.shutDownWorker(true);
            Log::write("Native pilot startup timed out; using Whisper");
        }
    });
}

// Never takes a strong reference off the main thread, so the client is only ever destroyed there.
void NativePilot::readWorkerOutput(const std::weak_ptr<NativePilot>& pilot,
                                   const std::weak_ptr<platform::Process>& process,
                                   const std::shared_ptr<platform::FileHandle>& output) {
    NativePilotEventReader reader;
    for (;;) {
        auto bytes = output->read();
        if (!bytes || bytes->empty()) {
            break;
        }
        auto batch = reader.feed(*bytes);
        if (!batch.events.empty()) {
            onMainForWorker(pilot, process, [events = std::move(batch.events), process](NativePilot& self) {
                // An event may replace the worker; the rest of the batch is then the old worker's.
                for (std::size_t i = 0; i < events.size() && self.isWorker(process); ++i) {
                    self.handleReply(events[i]);
                }
            });
        }
        if (batch.overflow) {
            break;
        }
    }
    // The end of output, a failed read and an overlong line all count as a failed worker. The
    // events posted above come first on the serial main queue, so they are still handled.
    onMainForWorker(pilot, process, [](NativePilot& self) { self.shutDownWorker(true); });
    output->close();
}

void NativePilot::onMainForWorker(const std::weak_ptr<NativePilot>& pilot,
                                  const std::weak_ptr<platform::Process>& process,
                                  std::function<void(NativePilot&)> then) {
    DispatchQueue::main().async([pilot, process, then = std::move(then)] {
        if (auto self = pilot.lock(); self && self->isWorker(process)) {
            then(*self);
        }
    });
}

bool NativePilot::isWorker(const std::weak_ptr<platform::Process>& process) const {
    // The first test matters once the worker is gone: an expired process locks to null, and a null
    // process_ would otherwise equal it.
    return process_ && process_ == process.lock();
}

void NativePilot::after(double seconds, std::function<void(NativePilot&)> then) {
    DispatchQueue::main().asyncAfter(seconds, [weak = weak_from_this(), then = std::move(then)] {
        if (auto self = weak.lock()) {
            then(*self);
        }
    });
}

void NativePilot::workerEnded(const platform::Process& process) {
    // The reader's end of output may already have shut this worker down, and a new one may be
    // running. Then the pointers differ and the new worker's state is left alone.
    if (process_.get() != &process) {
        return;
    }
    shutDownWorker(true);
    Log::write("Native pilot exited; saved audio falls back to the saved-WAV net");
}

void NativePilot::writeRequest(const Json& request) {
    platform::assertMainThread();
    if (!input_ || !process_) {
        return;
    }
    // The line is built here on the main thread, and only the write, which may block on a full
    // pipe, moves to the queue. One serial queue keeps requests in the order of the calls, so an
    // undraft cannot overtake its draft.
    writer_.async([pilot = weak_from_this(), process = std::weak_ptr<Process>(process_), input = input_,
                   line = platform::dumpJson(request) + "\n"] {
        if (!input->write(line)) {
            onMainForWorker(pilot, process, [](NativePilot& self) { self.shutDownWorker(true); });
        }
    });
}

void NativePilot::shutDownWorker(bool failed) {
    platform::assertMainThread();
    auto taken = std::exchange(session_, std::nullopt);
    ready_ = false;
    readinessAwaited_.reset();
    runningEngine_.reset();
    // From here isWorker fails for the old process, so its remaining events, its exit and its
    // startup timer are ignored.
    auto process = std::exchange(process_, nullptr);
    // The whole map is taken out first, so an onEnd that calls sendUndraft finds no entry, writes
    // nothing and does not disturb the loop.
    for (auto& [id, draft] : std::exchange(drafts_, {})) {
        draft.onEnd("worker-stopped");
    }
    if (auto input = std::exchange(input_, nullptr)) {
        // Closing takes its turn on the writer queue, behind requests already queued, so the
        // handle is not closed under a running write.
        writer_.async([input] { input->close(); });
    }
    if (process && process->isRunning()) {
        process->terminate(killGraceSeconds);
    }
    // With `failed`, a session that handleWorkerDeath does not take over is completed without
    // text. A requested stop runs neither.
    if (failed && taken && !handleWorkerDeath(*taken)) {
        complete(*taken, std::nullopt);
    }
    // Comes last because it may launch a fresh worker: launchWorker would return early if process_
    // still held the old one, and the clearing above would wipe a new one.
    handleStretchFailure(!failed);
}

void NativePilot::markReady() {
    // Set before the calls below, since sendDecode returns while it is false. If the whole-file
    // pass opens a session, sendDecode holds the stretches back.
    ready_ = true;
    readinessAwaited_.reset();
    Log::write("Native pilot ready: " +
               std::string(runningEngine_ ? NativePilotEngines::rawValue(*runningEngine_) : "unknown") +
               "; confidence unavailable");
    runWholeFilePass();
    sendDecode();
}

// Routes an event by the id of the work in hand. An id that matches nothing is ignored, such as a
// late text of a withdrawn draft.
void NativePilot::handleReply(const Json& event) {
    platform::assertMainThread();
    const auto type = platform::jsonString(event, "type");
    const auto id = platform::jsonString(event, "id");
    if (type == "ready") {
        markReady();
    } else if (stretchInFlight_ && id == stretchInFlight_->id) {
        answerStretch(event);
    } else if ((type == "draft" || type == "draft_end") && id && drafts_.contains(*id)) {
        handleDraftEvent(event);
    } else if (session_ && id == session_->id) {
        if (type == "partial" || type == "phrase_boundary") {
            handleHypothesis(event, type == "phrase_boundary");
        } else {
            // Each other type with the session's id ends it, so a new kind of interim event has to
            // be named in the test above first.
            closeSession(event);
        }
    }
}

void NativePilot::setHeldForMeeting(bool held) {
    platform::assertMainThread();
    // Set before launchWorker, which might otherwise see no need for a worker. Letting go only
    // clears the flag; stopping is left to releaseAfterMeeting.
    heldForMeeting_ = held;
    if (held) {
        launchWorker();
    }
}

void NativePilot::releaseAfterMeeting() {
    platform::assertMainThread();
    if (!process_ || stretchInFlight_ || !stretchQueue_.empty() || heldForMeeting_ || session_ ||
        liveTypingPossible() || finalRouteIsBridge()) {
        return;
    }
    Log::write("Native pilot worker released: it was raised for a meeting only");
    shutDownWorker(false);
}

} // namespace marlet
