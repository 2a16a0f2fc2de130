#pragma once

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

// Splits the recording's voices; `force` when the meeting was transcribed before.
RunResult run(const std::filesystem::path& recording, bool force);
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
