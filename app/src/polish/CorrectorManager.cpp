/*
 * Runs the local correction server as a child process and tells callers whether and where a
 * correction can go. prepare() picks the engine, checks the weights, then either asks the
 * installer for them or has launcher_ raise the process through launch(). ensureReady() builds on
 * that by polling over HTTP until the server answers, and markAnswered() lets later calls skip the
 * poll. stopChild() withdraws that mark, so a replaced server has to answer again. parkLock_
 * guards parked_ and answered_; lookupLock_ guards the listener lookup and the last refused port.
 */
#include "polish/CorrectorManager.hpp"

#include "common/DeveloperRoot.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "diagnostics/DeathChild.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/CorrectorModelArtifact.hpp"
#include "polish/CorrectorModelInstaller.hpp"
#include "polish/PolishSetting.hpp"
#include "recognition/ServerManager.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <unistd.h>

namespace marlet {
namespace {

using platform::Process;
using ProcessPointer = SidecarLauncher::ProcessPointer;

constexpr double readyWait = 8;
constexpr double stopSpawnWait = 0.5;
constexpr double stopGraceSeconds = 2;
// Waits from 51 ms up get a log line. The milliseconds are truncated, so 50.9 ms counts as 50 and
// stays silent.
constexpr long long slowWaitMs = 51;

double correctorUptime() {
    return platform::Clock::active().uptime();
}

// Lives among the platform's shared objects instead of in a function static, so the flag and the
// result belong to the current platform.
struct EngineOnce {
    std::once_flag flag;
    std::optional<CorrectorEngine> engine;
};

struct FixedPortOnce {
    std::once_flag flag;
    std::optional<int> port;
};

// A deliberate stop. The termination handler goes first so it does not run for this exit, which is
// why the pid record it would have cleared is cleared here by hand.
void endProcess(const ProcessPointer& process) {
    process->clearTerminationHandler();
    DeathChild::clear(DeathChild::corrector, process->processIdentifier());
    process->terminate(stopGraceSeconds);
}

} // namespace

std::string_view correctorReadinessName(CorrectorReadiness readiness) {
    switch (readiness) {
    case CorrectorReadiness::ready:
        return "ready";
    case CorrectorReadiness::modelMissing:
        return "modelMissing";
    case CorrectorReadiness::engineMissing:
        return "engineMissing";
    }
    // The three enumerators return inside the switch, so only a value outside the enum gets here.
    return "ready";
}

std::optional<CorrectorEngine> CorrectorEngine::discover() {
    const auto bundled = platform::Bundle::main().bundlePath() / "Contents/MacOS/fixup-daemon";
    // The bundled executable wins over a development checkout when both are present.
    if (platform::Files::isExecutableFile(bundled)) {
        return CorrectorEngine{Kind::bundled, bundled.string(), {}};
    }
    const auto interpreter = DeveloperRoot::appending("corrector/venv_ct2/bin/python");
    const auto script = DeveloperRoot::appending("corrector/server_ct2.py");
    // The interpreter must be executable, but the script only has to exist, because it is passed
    // to the interpreter as an argument.
    if (interpreter && script && platform::Files::isExecutableFile(*interpreter) &&
        platform::Files::exists(*script)) {
        return CorrectorEngine{Kind::dev, *interpreter, *script};
    }
    return std::nullopt;
}

const std::optional<CorrectorEngine>& CorrectorEngine::found() {
    auto& once = platform::Platform::current().shared<EngineOnce>();
    // A failed search is remembered too: an engine that appears later is not noticed by this
    // platform object.
    std::call_once(once.flag, [&] { once.engine = discover(); });
    return once.engine;
}

// Without a fixed port the launcher gets none, and port() later reads the number from the
// launcher.
CorrectorManager::CorrectorManager()
    : launcher_("fixup-daemon", fixedPortFromEnvironment(), Log::pathInLogDirectory("fixup-daemon.port")),
      logPath_(Log::pathInLogDirectory("corrector.log")) {}

CorrectorManager& CorrectorManager::shared() {
    return platform::Platform::current().shared<CorrectorManager>();
}

std::optional<int> CorrectorManager::parsePort(std::string_view value) {
    // std::from_chars does not accept a leading plus, so it is cut off here: "+8080" gives 8080.
    // For "+-5" the rest parses as -5 and fails the range check.
    if (value.starts_with('+')) {
        value.remove_prefix(1);
    } else if (value.starts_with('-')) {
        return std::nullopt; // no negative number is a port
    }
    int port = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
    // The end check refuses trailing characters such as "80a", the error check refuses numbers too
    // large for int, and the range check refuses 0 and 70000.
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() || port < 1 ||
        port > 65535) {
        return std::nullopt;
    }
    return port;
}

std::optional<int> CorrectorManager::fixedPortFromEnvironment() {
    auto& once = platform::Platform::current().shared<FixedPortOnce>();
    std::call_once(once.flag, [&] {
        if (auto value = platform::Environment::current().value(fixedPortVariable)) {
            // A value that does not parse leaves the port empty, exactly as if the variable were
            // not set.
            once.port = parsePort(*value);
        }
    });
    return once.port;
}

std::filesystem::path CorrectorManager::weightsFolder() {
    return std::filesystem::path(ServerManager::shared().modelsDir()) / weightsFolderName;
}

// Looks only at existence, not at size or content. The installer checks the files more strictly
// before it moves them here.
bool CorrectorManager::weightsPresent() {
    const auto folder = weightsFolder();
    return platform::Files::exists(folder / "model.bin") &&
           platform::Files::exists(folder / "tokenizer.json");
}

void CorrectorManager::prepare(bool force) {
    if (!force && !PolishSetting::isEnabled()) {
        return;
    }
    const auto& engine = CorrectorEngine::found();
    if (!engine) {
        Log::write(
            "corrector: no engine in the bundle (fixup-daemon) or in the dev folder — punctuation will "
            "NOT be set");
        return;
    }
    const std::string folder = weightsFolder().string();
    // Missing weights turn the start into a download request. The installer calls prepare(false)
    // once they are in place, so nothing waits here, and that later start depends on polish being
    // enabled.
    if (!weightsPresent()) {
        // Without a source the installer's one line tells it; no download is promised here.
        if (CorrectorModelArtifact::current().hasSource()) {
            Log::write("corrector: engine present, no weights (" + folder +
                       ") — punctuation will appear after the model downloads");
        }
        CorrectorModelInstaller::shared().ensureWeights("punctuation layer enabled");
        return;
    }
    // A call that gets this far replaces a running server. ensureReady() and raiseIfReleased()
    // therefore check upOrRaising() before they call.
    stopChild();
    // Engine and folder are captured by copy, so the launch callback does not depend on this
    // call's locals. The last callback clears parked_ only if its process is still the launcher's
    // current child; a superseded one changes nothing.
    launcher_.raise([this, engine = *engine, folder](int port) { return launch(engine, folder, port); },
                    endProcess,
                    [this](const ProcessPointer& process) {
                        std::lock_guard guard(parkLock_);
                        if (launcher_.currentChild() == process) {
                            parked_ = false;
                        }
                    });
}

// Builds the command line for one server process and starts it. A null result means the launch
// failed, with the reason already logged.
ProcessPointer CorrectorManager::launch(const CorrectorEngine& engine, const std::string& folder, int port) {
    Process::Options options;
    options.executable = engine.executable;
    // In dev mode the executable is the interpreter, so the script has to come before the server's
    // own options.
    if (engine.kind == CorrectorEngine::Kind::dev) {
        options.arguments.push_back(engine.script);
    }
    options.arguments.insert(options.arguments.end(),
                             {"--port", std::to_string(port), "--model-dir", folder});
    options.environment = platform::Environment::current().all();
    Log::prepareChildLog(logPath_);
    // A log that cannot be opened leaves the server the app's own outputs, and is said once.
    options.standardOutput = Process::Stdio::appendTo(logPath_, Process::Stdio::Kind::inherit);
    options.standardError = Process::Stdio::appendTo(logPath_, Process::Stdio::Kind::inherit);
    auto launched = Process::launch(options);
    if (!launched) {
        Log::write("fixup-daemon launch error: " + launched.error().message());
        return nullptr;
    }
    Log::noteChildLogsOff(launched->unopened);
    ProcessPointer process = launched->process;
    // Covers a server that exits by itself: the pid registered just below is cleared again.
    // endProcess() removes this handler before a deliberate stop.
    process->setTerminationHandler(platform::DispatchQueue::main(), [](Process& ended, Process::Termination) {
        DeathChild::clear(DeathChild::corrector, ended.processIdentifier());
    });
    const auto pid = process->processIdentifier();
    DeathChild::registerPid(DeathChild::corrector, pid);
    Log::write(std::string("fixup-daemon start (ct2-int8 ") +
               (engine.kind == CorrectorEngine::Kind::dev ? "dev" : "bundle") + ", port " +
               std::to_string(port) + ", model " + folder + ", load ~1s, pid " + std::to_string(pid) + ")");
    return process;
}

bool CorrectorManager::upOrRaising() const {
    return launcher_.childIsRunning() || launcher_.isRaising();
}

// A server that has answered since the last stopChild() costs only one locked read here.
void CorrectorManager::ensureReady() {
    if (hasAnswered()) {
        return;
    }
    // With the engine or the weights missing there is nothing to poll for. prepare() may start the
    // weights download, and the caller goes on at once instead of using up the 8 seconds.
    if (readiness() != CorrectorReadiness::ready) {
        if (!upOrRaising()) {
            prepare(false);
        }
        Log::write("polish: " + noteText().resolved() + " — the gesture does not wait for the sidecar");
        return;
    }
    const double start = correctorUptime();
    // Read before prepare(), because a successful raise clears parked_ and the log line below
    // would lose its reason for the wait.
    const bool wasParked = wasReleasedOnIdle();
    if (!upOrRaising()) {
        prepare(false);
    }
    const bool answered = probe(readyWait);
    const auto ms = static_cast<long long>((correctorUptime() - start) * 1000);
    // Nothing is marked on this path, so the next correction polls again.
    if (!answered) {
        Log::write("⚠ polish: corrector did not come up in " + std::to_string(ms) +
                   " ms — sending the request anyway (the person will see «" + noteText().resolved() + "»)");
        return;
    }
    markAnswered();
    if (ms >= slowWaitMs) {
        Log::write("polish: correction waited for the corrector " + std::to_string(ms) + " ms" +
                   (wasParked ? " (it had been released when idle)" : ""));
    }
}

bool CorrectorManager::probe(double timeout) {
    // Remembers whether a server existed at the start. If none did, the poll does not try to raise
    // one itself.
    const bool hadServer = upOrRaising();
    bool restarted = false;
    return SidecarLauncher::pollUntilAnswering(
        timeout,
        [&]() -> std::optional<std::string> {
            // A server that vanished during the poll is raised again, once at most, so one that
            // keeps crashing cannot cause a restart on each round.
            if (hadServer && !restarted && !upOrRaising()) {
                restarted = true;
                Log::write("fixup-daemon ended before it answered - raising it again on a new port");
                prepare(false);
            }
            // While a raise is under way there is no address to ask. The address is worked out
            // anew on each round, so a restarted server is found on its new port.
            const auto target = launcher_.isRaising() || !launcher_.isRunning() ? std::nullopt : port();
            return target ? std::optional("http://127.0.0.1:" + std::to_string(*target) + "/") : std::nullopt;
        },
        [](const platform::Http::Response& response) { return response.status == 200; });
}

bool CorrectorManager::hasAnswered() const {
    std::lock_guard guard(parkLock_);
    return answered_;
}

// An answer also ends the released state, so a later wait is not blamed on the idle release.
void CorrectorManager::markAnswered() {
    std::lock_guard guard(parkLock_);
    parked_ = false;
    answered_ = true;
}

bool CorrectorManager::wasReleasedOnIdle() const {
    std::lock_guard guard(parkLock_);
    return parked_;
}

void CorrectorManager::clearReleasedOnIdle() {
    std::lock_guard guard(parkLock_);
    parked_ = false;
}

void CorrectorManager::raiseIfReleased() {
    if (!upOrRaising()) {
        prepare(false);
    }
}

void CorrectorManager::releaseWhenIdle() {
    // A raise still in progress is left alone, and parked_ is not set for it.
    if (!launcher_.childIsRunning()) {
        return;
    }
    Log::write(
        "corrector released after idle; the next polish raises it again (the raise starts on the key tap)");
    stopChild();
    // Set only after a running server was stopped. parked_ does not affect whether a server is
    // raised; in ensureReady() it only words the log line.
    std::lock_guard guard(parkLock_);
    parked_ = true;
}

void CorrectorManager::stopChild() {
    // Taking the child out of the launcher first makes this call responsible for ending it.
    // answered_ is reset even when there was no child.
    auto child = launcher_.takeChildForStop();
    {
        std::lock_guard guard(parkLock_);
        answered_ = false;
    }
    if (child) {
        endProcess(child);
    }
}

void CorrectorManager::stop() {
    stopChild();
    // The child is already gone by now; this bounded wait is for a spawn that had begun, so
    // quitting is held up by half a second at most here.
    launcher_.waitForSpawn(stopSpawnWait);
}

std::optional<int> CorrectorManager::port() const {
    const auto fixed = fixedPortFromEnvironment();
    if (!fixed) {
        // Zero or less from the launcher means there is no port to use yet.
        const int current = launcher_.port();
        return current > 0 ? std::optional<int>(current) : std::nullopt;
    }
    // Whoever else listens there would be handed the person's text.
    return listenerIsOurs(*fixed) ? fixed : std::nullopt;
}

// Looks up the listeners anew on each call, as another process may have taken the port since. The
// lock is held during the lookup, so concurrent callers take turns.
bool CorrectorManager::listenerIsOurs(int port) const {
    std::lock_guard guard(lookupLock_);
    const auto listeners = lookup_ ? lookup_(port) : platform::TcpListeners::accepting("127.0.0.1", port);
    const uid_t self = ::getuid();
    // all_of is true for an empty list, so the emptiness test is needed to refuse a port where
    // nobody listens. One listener of another user is enough to refuse it.
    const bool ours = !listeners.empty() && std::ranges::all_of(listeners, [&](const auto& listener) {
        return listener.uid == self;
    });
    if (ours) {
        // Forgetting the refusal lets a later one be logged again. Refused twice in a row, a port
        // gets one line; refused, accepted and refused again, it gets two.
        refusedPort_.reset();
    } else if (refusedPort_ != port) {
        refusedPort_ = port;
        Log::write("corrector: nothing is sent to port " + std::to_string(port) + " (" +
                   std::string(fixedPortVariable) +
                   "): " + (listeners.empty() ? "nobody listens there" : "its listener is not this user's"));
    }
    return ours;
}

bool CorrectorManager::isSidecarProcessRunning() const {
    return launcher_.childIsRunning();
}

bool CorrectorManager::isRaising() const {
    return launcher_.isRaising();
}

CorrectorReadiness CorrectorManager::readiness() const {
    // The engine is checked first, so engineMissing is reported when both engine and weights are
    // missing.
    if (!CorrectorEngine::found()) {
        return CorrectorReadiness::engineMissing;
    }
    return weightsPresent() ? CorrectorReadiness::ready : CorrectorReadiness::modelMissing;
}

InterfaceText CorrectorManager::noteText() const {
    // The order decides the wording: a missing engine comes before anything about weights, and
    // present weights mean the server itself is at fault.
    if (!CorrectorEngine::found()) {
        return TableText{
            "polish.note.engineMissing",
            "В этой сборке нет корректора знаков. Чтобы исправлять текст, установите Marlet с сайта."};
    }
    if (weightsPresent()) {
        return TableText{"polish.note.noCorrector",
                         "Корректор знаков не отвечает. Попробуйте ещё раз чуть позже."};
    }
    // Without a source for its weights the build has no corrector to wait for, and says so rather
    // than promise a download.
    if (!CorrectorModelArtifact::current().hasSource()) {
        return TableText{
            "polish.note.engineMissing",
            "В этой сборке нет корректора знаков. Чтобы исправлять текст, установите Marlet с сайта."};
    }
    const auto& installer = CorrectorModelInstaller::shared();
    // Asked before lastFailure(), so a retry in progress shows its percentage. The cast truncates:
    // a fraction of 0.427 is shown as 42.
    if (installer.isRunning()) {
        return InterfaceText(TableText{"polish.note.modelDownloading", "Загружаю модель знаков: %1$d%%"},
                             {static_cast<std::int64_t>(installer.progress() * 100)});
    }
    if (installer.lastFailure()) {
        return TableText{"polish.note.modelFailed",
                         "Не удалось загрузить модель знаков. Проверьте соединение и попробуйте ещё раз."};
    }
    return TableText{"polish.note.modelMissing", "Знаки появятся после загрузки модели"};
}

void CorrectorManager::setListenerLookupForTesting(ListenerLookup lookup) {
    std::lock_guard guard(lookupLock_);
    lookup_ = std::move(lookup);
    // The refusal belonged to the old lookup; dropping it lets the first refusal under the new one
    // be logged.
    refusedPort_.reset();
}

} // namespace marlet
