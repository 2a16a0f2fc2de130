#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the run command's modes tell a person of the app's log: each kind of line they tell, in the
// person's words, from the facts the line holds. A line of no kind a mode tells stays in the whole
// log, which the mode names.
namespace marlet::testing::DemoStory {

enum class Kind {
    // A dictation.
    recordingStart,
    dictationKey,
    deliveryTarget,
    firstCharacter,
    recognitionTime,
    recognized,
    finalTyped,
    audit,
    // Layout correction.
    liveFlip,
    wordCorrected,
    flipTakenBack,
    watchdog,
    // The first run.
    tourDecision,
    dockIcon,
    tourWindowShown,
    privacyLink,
    modelVerified,
    modelReady,
    microphoneGranted,
    accessibilityGranted,
    accessibilityNoticed,
    readyStep,
    practiceKey,
    practiceStart,
    tourClosed,
    // A screen reply.
    screenContext,
    // The account.
    sessionStored,
    signedOut,
    // The plain launch.
    interfaceLanguage,
    corrector,
    keysTaken,
};

// The sentence for `line` (a log line without its time) when it is of one of `kinds`; none otherwise.
std::optional<std::string> told(std::string_view line, std::span<const Kind> kinds);
// The lines of `kinds` told, in the order the app wrote them; with `firstOnly`, only the first line
// of each kind.
std::vector<std::string> tell(const std::vector<std::string>& lines, std::span<const Kind> kinds,
                              bool firstOnly = false);

} // namespace marlet::testing::DemoStory
