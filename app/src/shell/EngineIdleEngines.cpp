// The live engines of engine idle: the in-process recogniser, the Whisper sidecar, the correction
// server and the worker are services of areas above the dictation area, so they are wired here at
// the top; engine idle stays below them, and a test gives it its own.
#include "dictation/DictationFinalRoute.hpp"
#include "dictation/EngineIdle.hpp"
#include "dictation/MetalShaderWarmup.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "platform/foundation/Defaults.hpp"
#include "polish/CorrectorManager.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SherpaEngine.hpp"

namespace marlet {

EngineIdle::Engines EngineIdle::Engines::live() {
    return Engines{
        .recording = isDictationRecording,
        .selectedModel = ModelChoice::selected,
        .finalRoute = DictationFinalRoute::current,
        .sherpaLoaded = SherpaEngine::isLoaded,
        .releaseSherpa = [] { SherpaEngine::releaseAsync(std::string(SherpaEngine::idleReleaseReason)); },
        .preloadSherpa = SherpaEngine::preloadAsync,
        .sherpaModelFolder = [](const ModelChoice& model) { return ServerManager::shared().sherpaModelFolder(model); },
        .sidecarRunning = [] { return ServerManager::shared().isSidecarProcessRunning(); },
        .sidecarParked = [] { return ServerManager::shared().isParked(); },
        .releaseSidecar =
            [] {
                const double minutes = EngineIdle::idleMinutes(platform::Defaults::standard());
                ServerManager::shared().releaseIfIdle(static_cast<int>(minutes));
            },
        .ensureSidecar = [] { ServerManager::shared().ensureRunning(); },
        .correctorRunning = [] { return CorrectorManager::shared().isSidecarProcessRunning(); },
        .releaseCorrector = [] { CorrectorManager::shared().releaseWhenIdle(); },
        .workerReady = [] { return NativePilot::shared().ready(); },
        .launchWorker = [] { NativePilot::shared().launchWorker(); },
        .liveTypingPossible = NativePilot::liveTypingPossible,
        .shaderWarmup =
            [](bool recording, bool workerWanted) {
                MetalShaderWarmup::runIfNeeded(recording, workerWanted, platform::Defaults::standard());
            },
    };
}

} // namespace marlet
