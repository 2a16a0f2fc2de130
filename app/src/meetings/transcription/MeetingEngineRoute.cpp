/*
 * Chooses which of two destinations, whisper or bridge, may transcribe a meeting. The answers
 * combine the selected model, a user setting, the readiness of the assets and a look into the
 * runtime library for the stream symbols. The library's answer is cached for the life of the
 * process, so callers here ask for readiness first.
 */
#include "meetings/transcription/MeetingEngineRoute.hpp"

#include "dictation/ModelChoice.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Defaults.hpp"
#include "recognition/ServerManager.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace marlet::MeetingEngineRoute {

std::string_view rawValue(Destination destination) {
    return destination == Destination::whisper ? "whisper" : "bridge";
}

std::optional<Destination> destination(std::string_view raw) {
    // Going through rawValue keeps both directions in step; text that matches neither name
    // exactly, case included, gives no destination.
    for (const auto candidate : {Destination::whisper, Destination::bridge}) {
        if (rawValue(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool decide(bool selectedWhisperDownloaded, bool allowed, bool assetsReady, bool hasStreams) {
    // The same four conditions as in canUseBridge, but on plain values; a change to one belongs in
    // the other too.
    return !selectedWhisperDownloaded && allowed && assetsReady && hasStreams;
}

bool selectedWhisperDownloaded() {
    const auto selected = ModelChoice::selected();
    return selected && selected->engine == ASREngine::whisper &&
           ServerManager::shared().isDownloaded(*selected);
}

bool bridgeAllowed() {
    return platform::Defaults::standard().boolValue(bridgeAllowedKey).value_or(true);
}

bool canUseBridge() {
    if (selectedWhisperDownloaded() || !bridgeAllowed()) {
        return false;
    }
    // Readiness must stay on the left: it keeps the library from being read, and its answer from
    // being fixed, before the assets are ready.
    return NativePilotAssets::readiness() == NativePilotAssetReadiness::ready && runtimeHasStreams();
}

bool isAvailable(Destination destination) {
    if (destination == Destination::whisper) {
        // Any downloaded model will do here, not just the selected one, and the bridge branch
        // below ignores the setting.
        return ServerManager::shared().anyDownloadedModel().has_value();
    }
    return NativePilotAssets::readiness() == NativePilotAssetReadiness::ready && runtimeHasStreams();
}

std::optional<Destination> resolve(std::optional<Destination> preferred,
                                   const std::function<bool(Destination)>& available) {
    if (preferred && available(*preferred)) {
        return preferred;
    }
    // A preferred destination that is unavailable is not swapped for the other one; the caller
    // gets nothing and decides.
    return std::nullopt;
}

bool runtimeHasStreams() {
    static const bool found = libraryHasStreams(NativePilotAssets::runtimeLibraryURL());
    return found;
}

bool libraryHasStreams(const std::filesystem::path& library) {
    std::ifstream in(library, std::ios::binary);
    if (!in) {
        return false;
    }
    // The names are searched for in the raw bytes, so the library is never loaded for this.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    return std::ranges::all_of(streamSymbols,
                               [&](std::string_view name) { return bytes.find(name) != std::string::npos; });
}

bool isBridgeOrUnset(std::optional<Destination> destination) {
    return !destination || destination == Destination::bridge;
}

} // namespace marlet::MeetingEngineRoute
