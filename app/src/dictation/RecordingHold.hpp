#pragma once

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Date.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace marlet::RecordingHold {

inline constexpr std::string_view prefix = "marlet_hold_";
inline constexpr std::string_view holdSecondsKey = "recordingHoldSeconds";
inline constexpr std::string_view keepRecordingsKey = "keepRecordings";
inline constexpr double defaultHoldSeconds = 3600;
inline constexpr double sweepPeriod = 60;
inline constexpr double sweepTolerance = 15;

// What became of a finished recording: held for the undo window, or not, with the reason.
struct Disposal {
    struct Held {
        std::filesystem::path url;
        bool operator==(const Held&) const = default;
    };
    struct Skipped {
        std::string reason;
        bool operator==(const Skipped&) const = default;
    };

    std::variant<Held, Skipped> outcome;
    bool operator==(const Disposal&) const = default;
};

using LogLine = std::function<void(std::string_view)>;

// The folder of capture files and of held recordings.
std::filesystem::path recordingFolder();
// The undo window: `recordingHoldSeconds`, 0 when negative, 3600 when not a number.
double holdSeconds(const platform::Defaults& defaults = platform::Defaults::standard());
// "marlet_rec_1_2.wav" is held as "marlet_hold_1_2.wav".
std::string holdName(const std::filesystem::path& recording);
std::optional<std::filesystem::path> moveIntoHold(const std::filesystem::path& recording,
                                                  const std::filesystem::path& folder, double seconds);
// Holds the finished recording or deletes it, and saves it too when the person keeps recordings.
Disposal keep(const std::filesystem::path& recording, bool onboardingPractice, bool keepRecordings,
              const std::filesystem::path& holdFolder, const std::filesystem::path& recordingsFolder,
              const LogLine& log, double seconds);
// Removes what earlier runs left and from then on every minute; a second call does nothing.
void sweep();
// Removes our held recordings of `folder` held longer than `seconds` at `now` (all of them with 0);
// returns how many it tried to remove.
int removeExpired(const std::filesystem::path& folder, platform::Date now, double seconds);

} // namespace marlet::RecordingHold
