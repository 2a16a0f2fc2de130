#pragma once

#include "meetings/store/MeetingStore.hpp"
#include "platform/runtime/Date.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet::MeetingVoiceID {

inline constexpr std::string_view fileName = "voiceprints.json";
inline constexpr std::string_view enabledKey = "meetingVoiceID";
inline constexpr std::string_view locationVariable = "MARLET_VOICEPRINTS";
// Least cosine similarity of one voice, and how far the best print must lead the second.
inline constexpr double threshold = 0.7;
inline constexpr double margin = 0.1;
inline constexpr int legacyFirstVoice = 1;
inline constexpr int legacyLastVoice = 20;

// A remembered voice: whose it is, its embedding, when and in which meeting it was named.
struct Print {
    std::string name;
    std::vector<double> embedding;
    platform::Date added;
    std::string meeting;
    bool operator==(const Print&) const = default;
};

struct Match {
    std::string name;
    double similarity = 0;
    bool operator==(const Match&) const = default;
};

bool isEnabled();
// voiceprints.json in MARLET_VOICEPRINTS (a leading "~" is the home) or else in the meetings root.
std::filesystem::path url();
// The prints that decode (one that does not costs only itself); empty when the file is missing or
// cannot be read.
std::vector<Print> load();
void save(const std::vector<Print>& prints);

double similarity(const std::vector<double>& a, const std::vector<double>& b);
std::optional<Match> best(const std::vector<double>& embedding, const std::vector<Print>& prints,
                          double threshold);
// Names the far side's voices: each name goes to at most one voice, the best-scoring first.
std::map<std::string, Match> match(const std::vector<std::pair<std::string, std::vector<double>>>& voices,
                                   const std::vector<Print>& prints, double threshold);
// Stores a named voice, replacing the print of the same voice or the same name. A file that does
// not decode is set aside first, never written over.
void remember(const std::string& name, const std::vector<double>& embedding, const std::string& meeting);

// "Собеседник 1 - анна, Собеседник 2 - Борис" → {"Собеседник 1": "Анна", "Собеседник 2": "Борис"}.
std::map<std::string, std::string> parseLegacyLabels(std::string_view text, std::string_view label);
// Turns an old record's label list in `otherName` into `voiceNames` when it has none yet.
std::map<std::string, std::string> voiceNamesFromLegacyLabels(const MeetingStore::Folder& folder,
                                                              std::string_view label);

} // namespace marlet::MeetingVoiceID
