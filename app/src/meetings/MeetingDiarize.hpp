#pragma once

#include "meetings/voices/VoiceSplitter.hpp"
#include "meetings/voices/VoiceSplitterLedger.hpp"
#include "meetings/windows/MeetingWord.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::MeetingDiarize {

// A voice must speak this long in all to count; its segments this close merge; a word whose
// middle lies this far outside a segment still belongs to it.
inline constexpr double minimumVoiceSeconds = 30.0;
inline constexpr double mergeGap = 5.0;
inline constexpr double wordSlack = 3.0;

// One stretch of one voice as the speaker-separation tool reports it.
struct Segment {
    double start = 0;
    double end = 0;
    std::string speaker;
    std::vector<double> embedding;
    double length() const { return end > start ? end - start : 0; }
    bool operator==(const Segment&) const = default;
};

// The segments of the voices that spoke long enough, in time order, with near segments of one
// voice merged; empty when fewer than two voices remain.
inline constexpr std::string_view enabledKey = "meetingDiarize";

// One run of the voice splitter over the far side: the voices found, none when it did not split
// them; whether a later transcription would run it (`voicesNotSplit`); whether it ran through.
struct RunResult {
    std::optional<std::vector<Segment>> segments;
    bool notSplit = false;
    bool splitRan = false;
};

// The tool's clustering threshold, passed as text.
inline constexpr std::string_view threshold = "0.8";
inline constexpr std::string_view outputName = "marlet-diar.json";
// The developer's build of the tool: "<developer root>/release/<package>/.build/release/<tool>".
inline constexpr std::string_view developerPackage = "voice-splitter";

struct Tool {
    std::string path;
    bool bundled = false; // inside the application bundle, else a developer's build
    bool operator==(const Tool&) const = default;
};

// What one run works with; `standard` gives the app's own.
struct RunSetting {
    std::optional<Tool> tool;
    VoiceSplitterArtifact artifact;
    std::filesystem::path support;
    VoiceSplitterManifest::Files files;
    bool supportedSystem = false;
    platform::Defaults* defaults = nullptr;
    VoiceSplitterBreaker breaker;
    VoiceSplitter::RepairAction repair;
    double deadline = 120;
    bool deadlineFromRecording = true;

    static RunSetting standard();
};

// The setting "meetingDiarize"; absent or not a Bool reads as on.
bool enabled();
std::filesystem::path bundleURL();
std::optional<std::filesystem::path> toolInBundle(const std::filesystem::path& bundle);
std::optional<std::string> developerToolPath();
std::optional<Tool> tool();
bool isReady();
std::optional<std::string> readyToolPath();
// 120 s and 5 % of the recording's length, at most 900 s.
double deadline(double recordingSeconds);
std::vector<std::string> arguments(const std::filesystem::path& recording,
                                   const std::filesystem::path& output,
                                   const std::optional<std::filesystem::path>& models);

// Splits the recording's voices; `force` when the meeting was transcribed before.
RunResult run(const std::filesystem::path& recording, bool force, const RunSetting& setting);
RunResult run(const std::filesystem::path& recording, bool force);
RunResult runWithDefaults(const std::filesystem::path& recording);
std::optional<std::vector<Segment>> readOutput(const std::filesystem::path& runFolder, double startedUptime);
std::optional<std::vector<Segment>> parse(const std::filesystem::path& file);
std::optional<std::vector<Segment>> parseAndLog(const std::filesystem::path& file, double startedUptime);
std::vector<Segment> clean(const std::vector<Segment>& segments, double minimumSeconds);
std::vector<Segment> keepVoices(const std::vector<Segment>& segments, const std::set<std::string>& speakers);
// "<base> 1" for the voice that spoke longest, then by first start, then by identifier.
std::map<std::string, std::string> labels(const std::vector<Segment>& segments, const std::string& base);
bool labelOrder(const std::string& a, const std::string& b, const std::map<std::string, double>& seconds,
                const std::map<std::string, double>& firstStart);
// One label per word; none when no voice survives cleaning.
std::optional<std::vector<std::string>> wordSpeakers(const std::vector<MeetingWord>& words,
                                                     const std::vector<Segment>& segments,
                                                     const std::string& base);
std::map<std::string, double> voiceSeconds(const std::vector<Segment>& segments, const std::string& base);
std::map<std::string, std::vector<double>> voiceEmbeddings(const std::vector<Segment>& segments,
                                                           const std::string& base);
std::vector<std::string> speakerList(const std::vector<Segment>& segments);

} // namespace marlet::MeetingDiarize
