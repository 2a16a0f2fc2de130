/*
 * Keeps one Parakeet recogniser behind a library opened at run time and moves it between loaded,
 * parked and gone. The public calls queue work that takes the load lock and ends in detail::load
 * or detail::release, where the recogniser pointer and its folder change together. The flags under
 * the state lock mirror this for readers who must not wait for a load. Decodes report their length
 * through recordUse, and checkArena uses those figures to leave, rebuild or look again later.
 */
#include "recognition/SherpaEngine.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "dictation/EngineIdle.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "recognition/SherpaEngineCore.hpp"

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <memory>

namespace marlet::SherpaEngine {

namespace detail {

Engine& engine() {
    return platform::Platform::current().shared<Engine>();
}

} // namespace detail

namespace {

using detail::Engine;
using detail::engine;
using platform::Files;

// A number as printf's "%.<digits>f" writes it.
std::string fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

double uptime() {
    return platform::Clock::active().uptime();
}

void openLibrary(Engine& e) {
    const auto bundled = platform::Bundle::main().frameworksPath() / libraryName;
    // The bundled copy is tried first by full path; the bare name then leaves the search to the
    // system loader. RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a
    // decode.
    e.library = ::dlopen(bundled.c_str(), RTLD_LOCAL | RTLD_NOW);
    if (e.library == nullptr) {
        e.library = ::dlopen(std::string(libraryName).c_str(), RTLD_LOCAL | RTLD_NOW);
    }
    if (e.library == nullptr) {
        const char* error = ::dlerror();
        Log::write(std::string("Parakeet runtime unavailable: ") + (error ? error : "library unavailable"));
    }
}

void* library() {
    auto& e = engine();
    // A failed opening also counts as done for call_once, so a missing library is tried and logged
    // once and the handle stays null for this engine.
    std::call_once(e.libraryOnce, [&e] { openLibrary(e); });
    return e.library;
}

std::filesystem::path supportFolder() {
    return std::filesystem::path(AppIdentity::supportDirectory()) / "sherpa";
}

// The provider text: "cpu:" and the session configuration that switches weight prepacking off, or
// plain "cpu" whenever that file cannot be provided.
std::string sessionProvider() {
    if (platform::Environment::current().is(prepackingVariable, "1")) {
        return "cpu";
    }
    const auto path = supportFolder() / sessionConfigName;
    // The colon separates "cpu" from the path in the provider text, so a path with a colon of its
    // own would make that text ambiguous.
    if (path.string().find(':') != std::string::npos) {
        Log::write("Parakeet: session config path holds a colon, keeping ORT defaults");
        return "cpu";
    }
    constexpr std::size_t maximumConfigBytes = 64 << 10;
    // Written only when the content differs, so ordinary loads leave the file alone. Failures of
    // the two writes are dropped because the read after them decides whether the path is handed
    // over.
    if (const auto current = Files::read(path, maximumConfigBytes);
        !current || *current != sessionConfigLine) {
        (void)Files::createPrivateFolder(supportFolder());
        (void)Files::writeAtomically(path, sessionConfigLine);
    }
    if (!Files::read(path, maximumConfigBytes)) {
        Log::write("Parakeet: session config unwritable at " + path.string() + ", keeping ORT defaults");
        return "cpu";
    }
    return "cpu:" + path.string();
}

// The recogniser for `folder`, or null. The texts handed over live only for the call.
SherpaOnnxOfflineRecognizer* createRecognizer(SherpaOnnxCreateOfflineRecognizerFunction create,
                                              const std::string& folder) {
    const auto path = [&folder](std::string_view name) {
        return (std::filesystem::path(folder) / name).string();
    };
    // The indexes rely on the order of requiredFiles: encoder, decoder, joiner, tokens. The
    // strings are named locals because the config holds bare pointers into them until create
    // returns.
    const std::string encoder = path(requiredFiles[0]);
    const std::string decoder = path(requiredFiles[1]);
    const std::string joiner = path(requiredFiles[2]);
    const std::string tokens = path(requiredFiles[3]);
    const std::string provider = sessionProvider();
    SherpaOnnxOfflineRecognizerConfig config{};
    config.model_config.transducer = {encoder.c_str(), decoder.c_str(), joiner.c_str()};
    config.model_config.tokens = tokens.c_str();
    config.model_config.num_threads = 4;
    config.model_config.debug = 0;
    config.model_config.provider = provider.c_str();
    config.model_config.model_type = "nemo_transducer";
    config.decoding_method = "greedy_search";
    return create(&config);
}

void setParked(Engine& e, bool parked) {
    std::lock_guard state(e.stateLock);
    e.parked = parked;
}

void releaseAndPark(Engine& e, const std::string& reason) {
    std::lock_guard load(e.loadLock);
    if (e.recognizer == nullptr) {
        return;
    }
    // parked goes up before release takes loaded down, so isLoadedOrParked does not see both false
    // on the way.
    setParked(e, true);
    detail::release(e);
    Log::write("Parakeet model released " + reason + "; the next dictation loads it again");
}

void rebuildArena(Engine& e) {
    std::lock_guard load(e.loadLock);
    if (!e.loadedFolder || e.recognizer == nullptr) {
        return;
    }
    // A copy, since release clears loadedFolder while load still needs the name. The longest
    // length is likewise read first, because a successful load sets it back to zero.
    const std::string folder = *e.loadedFolder;
    double longest = 0;
    {
        std::lock_guard state(e.stateLock);
        longest = e.longestDecodedSeconds;
    }
    const double began = uptime();
    detail::release(e);
    if (detail::load(e, folder)) {
        Log::write("Parakeet decode arena returned after a " + fixed(longest, 0) +
                   " s dictation (rebuilt in " + fixed(uptime() - began, 2) + " s, off the dictation path)");
    } else {
        setParked(e, true);
        Log::write(
            "Parakeet arena rebuild failed; the model is parked and the next dictation loads it again");
    }
}

} // namespace

namespace detail {

void* requiredSymbol(const char* name) {
    void* found = symbol(name);
    if (found == nullptr) {
        Log::write(std::string("Parakeet runtime lacks required symbol: ") + name);
    }
    return found;
}

// Leaves either a recogniser for `folder` or none: the old one goes before the new files are
// checked, so a missing file also ends the previous model. parked is cleared only on success, so a
// failed load keeps a parked model parked.
bool load(Engine& e, const std::string& folder) {
    if (e.loadedFolder == folder && e.recognizer != nullptr) {
        return true;
    }
    release(e);
    if (!filesPresent(folder)) {
        Log::write("Parakeet model files are missing in " + folder);
        return false;
    }
    const auto create =
        requiredFunction<SherpaOnnxCreateOfflineRecognizerFunction>("SherpaOnnxCreateOfflineRecognizer");
    if (create == nullptr) {
        return false;
    }
    const double began = uptime();
    e.recognizer = createRecognizer(create, folder);
    if (e.recognizer == nullptr) {
        Log::write("Parakeet model failed to load from " + folder);
        return false;
    }
    e.loadedFolder = folder;
    {
        std::lock_guard state(e.stateLock);
        e.loaded = true;
        e.parked = false;
        e.longestDecodedSeconds = 0;
    }
    Log::write("Parakeet model loaded in " + fixed(uptime() - began, 2) + " s");
    return true;
}

// loaded drops before the destruction starts and the state lock is let go again, so readers get
// false at once instead of waiting. parked is not touched: the caller decides between parking and
// unloading.
void release(Engine& e) {
    {
        std::lock_guard state(e.stateLock);
        e.loaded = false;
    }
    if (e.recognizer != nullptr) {
        if (const auto destroy = requiredFunction<SherpaOnnxDestroyOfflineRecognizerFunction>(
                "SherpaOnnxDestroyOfflineRecognizer")) {
            destroy(e.recognizer);
        }
    }
    e.recognizer = nullptr;
    e.loadedFolder.reset();
}

void recordUse(Engine& e, double seconds) {
    std::lock_guard state(e.stateLock);
    // Keeps the maximum: after 30 and then 12 seconds it stays 30. A NaN or infinite length is
    // skipped here but still counts as a use.
    if (std::isfinite(seconds) && seconds > e.longestDecodedSeconds) {
        e.longestDecodedSeconds = seconds;
    }
    e.lastUse = uptime();
}

} // namespace detail

bool isAvailable() {
    return library() != nullptr;
}

bool filesPresent(const std::string& folder) {
    for (const auto name : requiredFiles) {
        if (!Files::exists(std::filesystem::path(folder) / name)) {
            return false;
        }
    }
    return true;
}

bool isLoaded() {
    auto& e = engine();
    std::lock_guard state(e.stateLock);
    return e.loaded;
}

bool isParked() {
    auto& e = engine();
    std::lock_guard state(e.stateLock);
    return e.parked;
}

// Reads both flags under one lock: separate isLoaded and isParked calls could fall on either side
// of a load that swaps parked for loaded, and both answer false.
bool isLoadedOrParked() {
    auto& e = engine();
    std::lock_guard state(e.stateLock);
    return e.loaded || e.parked;
}

void* symbol(const char* name) {
    void* handle = library();
    return handle == nullptr ? nullptr : ::dlsym(handle, name);
}

void preloadAsync(const std::string& folder) {
    auto& e = engine();
    e.queue.async([&e, folder] {
        std::lock_guard load(e.loadLock);
        detail::load(e, folder);
    });
}

void unloadAsync() {
    auto& e = engine();
    e.queue.async([&e] {
        std::lock_guard load(e.loadLock);
        if (e.recognizer != nullptr) {
            Log::write("Parakeet model unloaded");
        }
        // Runs even with no recogniser, so that a model parked earlier is forgotten as well.
        setParked(e, false);
        detail::release(e);
    });
}

void releaseAsync(std::string_view reason) {
    auto& e = engine();
    e.queue.async([&e, reason = std::string(reason)] { releaseAndPark(e, reason); });
}

void releaseAfterSavedWAVPass() {
    auto& e = engine();
    e.queue.async([&e] {
        std::lock_guard load(e.loadLock);
        if (e.recognizer == nullptr) {
            return;
        }
        setParked(e, false);
        detail::release(e);
        Log::write("Saved-WAV net: the in-process Parakeet ONNX copy released right after its pass");
    });
}

void scheduleArenaCheck() {
    engine().queue.async(checkArena);
}

void checkArena() {
    auto& e = engine();
    double longest = 0;
    double since = 0;
    {
        // The figures are copied and the state lock dropped before rebuildArena takes the load
        // lock; holding it would reverse the lock order and could deadlock with a load. Before the
        // first decode `since` is infinite; with a last use at 100 and uptime 101.5 it is 1.5,
        // short of the 2 quiet seconds.
        std::lock_guard state(e.stateLock);
        longest = e.longestDecodedSeconds;
        since = uptime() - e.lastUse;
    }
    const double arenaSeconds = EngineIdle::arenaSeconds(platform::Defaults::standard());
    const auto decision = EngineIdle::ArenaRecycle::decide(longest, arenaSeconds, since, arenaQuietSeconds);
    switch (decision.kind) {
    case EngineIdle::ArenaRecycle::Kind::leave:
        return;
    case EngineIdle::ArenaRecycle::Kind::rebuild:
        rebuildArena(e);
        return;
    case EngineIdle::ArenaRecycle::Kind::wait:
        // The whole check runs again with fresh figures, so a decode made meanwhile is taken into
        // account.
        e.queue.asyncAfter(decision.seconds, checkArena);
        return;
    }
}

} // namespace marlet::SherpaEngine
