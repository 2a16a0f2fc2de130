#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace marlet::MeetingEngineRoute {

// The engine that recognises a meeting: the Whisper sidecar or the worker's stretch decoding.
enum class Destination { whisper, bridge };

inline constexpr std::string_view bridgeAllowedKey = "meetingBridgeTranscript";
inline constexpr std::string_view bridgeModelID = "parakeet-q8";
// The stream functions the worker's stretch decoding needs, as an ELF symbol table names them: a
// Mach-O table would prefix each with "_", which a Linux library never has.
inline constexpr std::array<std::string_view, 3> streamSymbols = {
    "marlet_tdt_stream_create", "marlet_tdt_stream_step", "marlet_tdt_stream_word"};

std::string_view rawValue(Destination destination);
std::optional<Destination> destination(std::string_view raw);

bool canUseBridge();
bool isAvailable(Destination destination);
std::optional<Destination> resolve(std::optional<Destination> preferred,
                                   const std::function<bool(Destination)>& available = isAvailable);
// Whether the bundle's runtime library has the stream functions; inspected once per process.
bool runtimeHasStreams();
bool libraryHasStreams(const std::filesystem::path& library);
bool bridgeAllowed();
bool selectedWhisperDownloaded();
// The pure form of `canUseBridge`.
bool decide(bool selectedWhisperDownloaded, bool allowed, bool assetsReady, bool hasStreams);
bool isBridgeOrUnset(std::optional<Destination> destination);

} // namespace marlet::MeetingEngineRoute
