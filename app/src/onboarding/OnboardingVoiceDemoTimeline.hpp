#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

enum class OnboardingVoiceDemoPhase { idle = 0, listening = 1, recognizing = 2, complete = 3 };

// The welcome screen's make-believe dictation: the presence comes on, listening turns to
// recognizing, and the sample sentence is typed out with a typist's rhythm, pausing after commas
// and sentence ends, then held before the cycle starts again. Seconds from the start of a cycle.
namespace OnboardingVoiceDemoTimeline {

inline constexpr double presenceDelay = 0.16;
inline constexpr double recognizingAt = 1.05;
inline constexpr double textStart = 1.34;
inline constexpr double characterStep = 0.032;
inline constexpr double spaceStep = 0.018;
inline constexpr double commaPause = 0.16;
inline constexpr double sentencePause = 0.26;
inline constexpr double holdAfterText = 1.85;

inline constexpr std::string_view defaultVoiceText =
    "Оформить презентацию, отправить смету и позвонить коллеге после обеда.";

// The sample sentence in the interface language.
std::string voiceText();
// One time per user-perceived character, strictly increasing.
std::vector<double> revealTimes(std::string_view text, double start = textStart);
// How many characters show at `now`; one revealed exactly now counts.
std::size_t revealedCount(const std::vector<double>& times, double now);

} // namespace OnboardingVoiceDemoTimeline
} // namespace marlet
