#pragma once

#include "dictation/ModelChoice.hpp"
#include "platform/foundation/Files.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The process-wide in-process Parakeet recogniser over the sherpa-onnx C library, which is opened
// at run time from the bundle's Frameworks folder. It owns one recogniser: loading, preloading,
// releasing on idle ("parked": the next dictation loads it again), unloading, and rebuilding it once
// the engine is quiet after a long decode, to give back the memory the decode took. Loads, releases,
// rebuilds and every window decode run under one load lock; the flags below sit under a state lock
// taken after it, never before. Preloads, releases and arena checks run on the serial queue
// "com.marlet.sherpa"; `transcribe` runs on the caller's thread.
namespace SherpaEngine {

inline constexpr std::string_view queueLabel = "com.marlet.sherpa";
inline constexpr std::string_view libraryName = "libsherpa-onnx-c-api.so";
// The four files of a model folder, directly inside it.
inline constexpr std::array<std::string_view, 4> requiredFiles = {"encoder.int8.onnx", "decoder.int8.onnx",
                                                                  "joiner.int8.onnx", "tokens.txt"};
// The reason of the release by engine idle.
inline constexpr std::string_view idleReleaseReason = "after idle";
inline constexpr std::string_view sessionConfigName = "session-config.conf";
inline constexpr std::string_view sessionConfigLine = "SessionConfig.session.disable_prepacking=1\n";
inline constexpr std::string_view prepackingVariable = "MARLET_SHERPA_PREPACKING";
// No decode for this long after a long one before the arena is rebuilt.
inline constexpr double arenaQuietSeconds = 2;
// Above this many tokens a result is not trusted.
inline constexpr std::uint32_t maxTokens = 100000;
inline constexpr std::uint64_t defaultMemberCap = std::uint64_t{2} << 30;

// Samples of a WAV file, its channels mixed to one, at the file's rate.
struct Samples {
    std::vector<float> samples;
    int sampleRate = 0;
};

// Whether the library is open (it is opened on the first call).
bool isAvailable();
// Whether all of `requiredFiles` exist directly inside `folder`.
bool filesPresent(const std::string& folder);
bool isLoaded();
bool isParked();
bool isLoadedOrParked();

// On the engine queue: loads `folder`.
void preloadAsync(const std::string& folder);
// On the engine queue: unloads; nothing is parked afterwards.
void unloadAsync();
// On the engine queue: lets the recogniser go until its next use and logs why.
void releaseAsync(std::string_view reason);
// On the engine queue: lets the recogniser go after the saved-recording net's pass, unparked.
void releaseAfterSavedWAVPass();
// On the engine queue: `checkArena`.
void scheduleArenaCheck();
// Rebuilds the recogniser once the engine has been quiet for `arenaQuietSeconds` after a decode
// longer than the "engineArenaSeconds" setting; checks again later while it is not quiet yet.
void checkArena();

// The text of `samples` at `sampleRate` from the model in `folder`, any length (long recordings
// are cut into windows and joined where neighbouring windows agree); none on any failure.
std::optional<std::string> transcribe(std::span<const float> samples, int sampleRate,
                                      const std::string& folder);
// The samples of a 16-bit PCM WAV file's bytes; none for anything else.
std::optional<Samples> readWAVSamples(std::string_view bytes);
// `text` in the shape of a Whisper server's answer: {"text":...,"segments":[{"text":...}]}.
std::optional<std::string> textJSON(std::string_view text);
// A function of the library by name, or none; logs nothing.
void* symbol(const char* name);

struct InstallOptions {
    // Above this size one archive member is refused.
    std::uint64_t memberCap = defaultMemberCap;
    // How folders are moved into and out of place (a test makes a move fail).
    std::function<platform::FileResult<void>(const std::filesystem::path& from,
                                             const std::filesystem::path& to)>
        move = platform::Files::rename;
};

// Unpacks the downloaded model archive, checks its files against `model.files` and puts the model
// folder at `destination`, the previous model staying until the new one is in place. Members that
// are not regular files or folders, absolute or ".." names, members above the cap and an
// archive larger than the free space are refused before anything is unpacked. The archive is
// removed afterwards whatever happened. None on success, otherwise the error text for the person.
std::optional<std::string> installArchive(const std::filesystem::path& archive,
                                          const std::filesystem::path& destination, const ModelChoice& model,
                                          const InstallOptions& options = {});

} // namespace SherpaEngine
} // namespace marlet
