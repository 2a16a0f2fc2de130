#pragma once

#include "NativePilotEngine.hpp"
#include "dictation/ModelChoice.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Where a dictation's final is recognised, and the small rules around a worker final: the empty
// final's steps, the in-process safety net, why the worker cannot take a pass now and how long a pass
// may take. Pure apart from `current`, `usesBridge` and `sherpaFinalPass`, which read the settings
// and the streaming assets at every call. Any thread.
namespace DictationFinalRoute {

enum class Destination { bridge, sherpa, whisper };

// Whether the in-process recogniser can catch a dictation whose worker final failed.
struct Net {
    enum class Kind { refuse, sherpa };

    Kind kind = Kind::sherpa;
    std::string reason; // for refuse

    static Net refuse(std::string reason) { return Net{Kind::refuse, std::move(reason)}; }
    static Net sherpaNet() { return Net{Kind::sherpa, {}}; }
    bool operator==(const Net&) const = default;
};

// What follows a worker final that came back empty.
enum class EmptyFinalStep { deliver, speechCheck, answer, net };

inline constexpr std::string_view sherpaFinalPassKey = "dictationSherpaFinalPass";
// Less detected speech than this after an empty final counts as silence.
inline constexpr int speechThresholdMilliseconds = 128;
inline constexpr double speechCheckSeconds = 2.0;

// The case name ("bridge", "sherpa", "whisper").
std::string_view name(Destination destination);

bool sherpaFinalPass();
Destination destination(std::optional<ASREngine> selectedEngine, NativePilotEngine workerEngine,
                        bool streamingAssetsReady, bool sherpaFinalPass);
// For the selected model, the engine the worker runs, the streaming assets and the switch as they are now.
Destination current();
// Whether a Parakeet model, whatever is selected, would have its finals made by the bridge now.
bool usesBridge();

Net netDecision(bool weightsPresent, bool runtimeLoaded);
bool waitsForWorkerFinal(bool voiceCommand, bool quietRecording, bool sherpaModelSelected);
bool acceptsWorkerText(bool workerReturnedText, bool conditionA, bool conditionB);
EmptyFinalStep stepAfterPass(std::int64_t passCharacters, bool noAnswer);
EmptyFinalStep stepAfterSpeechCheck(std::int64_t speechMilliseconds, bool unknown);
// The first reason the worker cannot take a whole-file pass now, or none.
std::optional<std::string> workerRefusal(bool parakeetWorkerRunning, bool workerReady, bool sessionOpen,
                                         bool meetingStretchPending);
// The wait budget of a second-opinion whole-file pass over that many PCM bytes.
double bridgePassSeconds(std::int64_t bytes);

// What the voice-activity check of an empty final found.
struct SpeechCheck {
    std::optional<std::int64_t> milliseconds; // none: the detector gave no result
    std::int64_t checkMilliseconds = 0;
};
// The line that explains an empty final; `speech` none when no voice-activity check ran.
std::string emptyFinalLog(std::optional<std::int64_t> passCharacters,
                          std::optional<std::int64_t> passMilliseconds,
                          const std::optional<SpeechCheck>& speech, EmptyFinalStep step);

} // namespace DictationFinalRoute
} // namespace marlet
