#pragma once

#include "dictation/DictationFinalRoute.hpp"
#include "dictation/ModelChoice.hpp"
#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The recognition engines are large and slow to bring up. Engine idle keeps two last-use clocks,
// one for dictation and one for the correction server's work; every 30 s it frees the in-process
// recogniser, the Whisper sidecar and the correction server when they have not been used for the
// configured minutes, and each started dictation brings up, in the background, the engine its
// final route will need. It also holds the rule by which the in-process recogniser rebuilds itself
// after its memory arena grew on a long recording. The clocks take any thread; the timer, the
// tick and the warm-up decision run on the main thread.
namespace EngineIdle {

inline constexpr std::string_view idleMinutesKey = "engineIdleMinutes";
inline constexpr std::string_view arenaSecondsKey = "engineArenaSeconds";
inline constexpr double defaultIdleMinutes = 3;
inline constexpr double defaultArenaSeconds = 30;
inline constexpr double tickInterval = 30;
inline constexpr double tickTolerance = 10;
// No decode for this long before the arena is rebuilt.
inline constexpr double arenaQuiet = 2;
inline constexpr double shortestArenaWait = 0.1;

// The engines and what decides which one a dictation needs. The live ones (wired where the app is
// put together) reach the app's services; a test gives its own.
struct Engines {
    std::function<bool()> recording; // a dictation recording runs
    std::function<std::optional<ModelChoice>()> selectedModel;
    std::function<DictationFinalRoute::Destination()> finalRoute;
    // The in-process recogniser.
    std::function<bool()> sherpaLoaded;
    // Frees it for the idle time; it loads again at its next use.
    std::function<void()> releaseSherpa;
    std::function<void(std::string modelFolder)> preloadSherpa;
    std::function<std::optional<std::string>(const ModelChoice& model)> sherpaModelFolder;
    // The Whisper sidecar; `ensureSidecar` blocks.
    std::function<bool()> sidecarRunning;
    std::function<bool()> sidecarParked;
    std::function<void()> releaseSidecar;
    std::function<void()> ensureSidecar;
    // The correction server.
    std::function<bool()> correctorRunning;
    std::function<void()> releaseCorrector;
    // The recognition worker.
    std::function<bool()> workerReady;
    std::function<void()> launchWorker;
    std::function<bool()> liveTypingPossible; // the streaming worker is wanted for the model
    std::function<void(bool recording, bool workerWanted)> shaderWarmup; // its turn

    static Engines live();
};

// What to do with the in-process recogniser's arena.
struct ArenaRecycle {
    enum class Kind { wait, leave, rebuild };

    Kind kind = Kind::leave;
    double seconds = 0; // until the next check, for `wait`

    // `longest`: the longest recording decoded since the recogniser was built; `idle`: seconds
    // since its last decode.
    static ArenaRecycle decide(double longest, double arenaSeconds, double idle, double quiet = arenaQuiet);
    bool operator==(const ArenaRecycle&) const = default;
};

// The engines used from now on (the live ones until this is called).
void useEngines(Engines engines);

void touchDictation();
void touchOtherWork();
double secondsSinceDictation();
double secondsSinceOtherWork();

// The settings; a negative, infinite or non-number value, or none, gives the default.
double idleMinutes(const platform::Defaults& defaults);
double arenaSeconds(const platform::Defaults& defaults);
bool shouldRelease(bool recording, bool engineLoaded, double idleSeconds, double idleMinutes);

// Starts the timer once per process and logs whether idle release is on.
void arm();
// Starts bringing up the engine the selected model's final route needs; whether it started one.
bool prepareForDictation();

} // namespace EngineIdle
} // namespace marlet
