#pragma once

#include "platform/foundation/RawValues.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The owner-voice shadow check: while "ownerVoiceShadow" is on, the recording of each succeeded
// dictation is compared in the background with the owner's voiceprint and one log line gives the
// similarity and a verdict; nothing else follows from it. The voiceprint averages the speaker
// embeddings of kept recordings or of the first consistent dictations. All work runs on the serial
// queue "com.marlet.owner-voice".
namespace OwnerVoiceShadow {

enum class Verdict { owner, notOwner, unsure };
inline constexpr platform::RawValues<Verdict, 3> verdictNames{{{
    {Verdict::owner, "owner"},
    {Verdict::notOwner, "not-owner"},
    {Verdict::unsure, "unsure"},
}}};

using Embedding = std::vector<float>;

// The saved state, "voiceprint.json" in the support folder's "OwnerVoice".
struct Store {
    enum class Source { keptRecordings, dictations };
    std::string model;
    Source source = Source::dictations;
    std::optional<platform::Date> built;
    int clips = 0;
    std::optional<Embedding> voiceprint;
    std::vector<Embedding> pending; // embeddings of dictations while there is no voiceprint
    bool operator==(const Store&) const = default;
};
inline constexpr platform::RawValues<Store::Source, 2> sourceNames{{{
    {Store::Source::keptRecordings, "kept-recordings"},
    {Store::Source::dictations, "dictations"},
}}};

inline constexpr std::string_view settingKey = "ownerVoiceShadow";
inline constexpr std::string_view queueLabel = "com.marlet.owner-voice";
inline constexpr std::string_view modelName = "3dspeaker_campplus_sv_zh_en_16k_advanced";
inline constexpr std::string_view modelPath =
    "release/sherpa/speaker/3dspeaker_speech_campplus_sv_zh_en_16k-common_advanced.onnx";
inline constexpr std::string_view modelDigest =
    "1fbd623166c8135e5dd27928f77198c16e28a5b86f45f30b9bf58051dd915013";
inline constexpr double ownerSimilarity = 0.45;
inline constexpr double notOwnerSimilarity = 0.12;
inline constexpr double minimumVerdictSeconds = 3.0;
inline constexpr double embeddedSeconds = 15.0;
inline constexpr int keptRecordingLimit = 8;
inline constexpr double shortestClipSeconds = 4.0;
inline constexpr double longestClipSeconds = 20.0;
inline constexpr double consistency = 0.45;
inline constexpr int minimumConsistent = 5;
inline constexpr int pendingForBuild = 8;
inline constexpr std::int64_t keptRecordingMinimumAgeMs = 600000;

// What the shell hands the check of the recogniser's library: a function by name, and the float
// samples and sample rate of a WAV file's bytes.
struct Natives {
    struct Samples {
        std::vector<float> samples;
        int sampleRate = 0;
    };
    std::function<void*(const char* name)> symbol;
    std::function<std::optional<Samples>(std::string_view wav)> readWAVSamples;
};
void setNatives(Natives natives);

bool isEnabled();
// On the main thread: queues `process` with the recording while the check is on.
void observe(const std::string& audio);
// One dictation, on the owner-voice queue.
void process(const std::string& audio);

Verdict verdict(double similarity, double audioSeconds);
// In double precision; 0 for empty lists, lists of different sizes or a zero norm.
double cosineSimilarity(std::span<const float> a, std::span<const float> b);
// The unit-norm mean of the unit-scaled embeddings; none unless all have the same, non-zero size.
std::optional<Embedding> meanVoiceprint(std::span<const Embedding> embeddings);
struct Built {
    Embedding voiceprint;
    int clips = 0;
};
// The mean of the embeddings close enough to the mean of the others; none with too few of them.
std::optional<Built> buildVoiceprint(std::span<const Embedding> embeddings);

struct Embedded {
    std::optional<Embedding> embedding;
    double audioSeconds = 0; // at most `embeddedSeconds`
    std::int64_t milliseconds = 0;
};
Embedded embedRecording(std::string_view wav);
std::optional<Store> buildFromKeptRecordings();

std::filesystem::path storePath();
// None for a missing or unreadable file, or one of another model.
std::optional<Store> loadStore();
// A new file made 0600 in a folder of ours made or tightened to 0700; false (and logged) when it
// could not be written, and then no file of it is left.
bool saveStore(const Store& store);

} // namespace OwnerVoiceShadow
} // namespace marlet
