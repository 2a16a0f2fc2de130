#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The process-wide in-process Parakeet recogniser.
namespace SherpaEngine {

// The reason of the release by engine idle.
inline constexpr std::string_view idleReleaseReason = "after idle";

// Whether the recogniser's library can be opened.
bool isAvailable();
// Whether the model folder holds the files the recogniser needs.
bool filesPresent(const std::string& folder);
bool isLoaded();
bool isLoadedOrParked();
void preloadAsync(const std::string& folder);
// Lets the model go until its next use, saying why.
void releaseAsync(std::string_view reason);
void unloadAsync();
// On the engine queue: lets the recogniser go after the saved-recording net's pass, unparked.
void releaseAfterSavedWAVPass();

// Samples of a WAV file, its channels mixed to one, at the file's rate.
struct Samples {
    std::vector<float> samples;
    int sampleRate = 0;
};

// The text of `samples` at `sampleRate` from the model in `folder`; none on any failure.
std::optional<std::string> transcribe(std::span<const float> samples, int sampleRate,
                                      const std::string& folder);
// The samples of a 16-bit PCM WAV file's bytes; none for anything else.
std::optional<Samples> readWAVSamples(std::string_view bytes);
// `text` in the shape of a Whisper server's answer: {"text":...,"segments":[{"text":...}]}.
std::optional<std::string> textJSON(std::string_view text);

} // namespace SherpaEngine
} // namespace marlet
