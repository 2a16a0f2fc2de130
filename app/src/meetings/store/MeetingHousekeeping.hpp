#pragma once

#include "meetings/store/MeetingStore.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace marlet::MeetingStore {

inline constexpr std::string_view audioDaysKey = "meetingAudioDays";
inline constexpr std::int64_t defaultAudioDays = 30;
inline constexpr std::string_view legacyNoticeName = "ГДЕ-ТЕПЕРЬ-ЗАПИСИ.txt";
// Recovery takes the recordings without a transcript this long after launch, up to this length.
inline constexpr double recoveryDelaySeconds = 30;
inline constexpr double recoveryMaximumSeconds = 600;

// Where a meeting moved to the Trash went.
struct DeleteResult {
    enum class Kind { trashed, failed };
    Kind kind = Kind::failed;
    std::filesystem::path place; // trashed: where the Trash put the folder

    bool operator==(const DeleteResult&) const = default;
};

// Moves the whole folder to the Trash and logs its audio size; a refusal is logged and `failed`.
DeleteResult trash(const Folder& folder);

// "meetingAudioDays": 30 when absent or not an integer; negative keeps audio for ever.
std::int64_t audioRetentionDays();
// Removes mic.wav and system.wav of transcribed meetings at least `days` old (the setting's days
// with `useSetting`); the audio of a meeting without a transcript, or whose record is there but does
// not read (logged as damaged), is always kept. Bytes freed.
std::int64_t applyRetention(const std::filesystem::path& root, platform::Date now, std::int64_t days,
                            bool useSetting);
// Moves the flat "meeting-<seconds>-mic.wav", "-system.wav" and ".md" files of `legacy` into one
// folder each under `root`; how many recordings moved completely.
int moveLegacyRecordings(const std::filesystem::path& legacy, const std::filesystem::path& root);

} // namespace marlet::MeetingStore
