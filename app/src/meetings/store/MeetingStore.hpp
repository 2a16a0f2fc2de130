#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::MeetingStore {

struct Meta;

inline constexpr std::string_view metaFileName = "meta.json";
inline constexpr std::string_view micFileName = "mic.wav";
inline constexpr std::string_view systemFileName = "system.wav";
inline constexpr std::string_view transcriptFileName = "transcript.md";
inline constexpr std::string_view notesFileName = "notes.md";
inline constexpr std::string_view summaryFileName = "summary.md";

// A meeting under this length is not worth listing as a meeting.
inline constexpr double shortSeconds = 10;
// Characters no folder name may hold, replaced in titles.
inline constexpr std::string_view titleReplacedCharacters = "/:\\?%*|\"<>";
inline constexpr std::size_t maximumTitleCharacters = 40;
// How much of a transcript's end the short test reads for its last stamp.
inline constexpr std::size_t transcriptTailBytes = 16384;

// One stored meeting's folder. Every derived value is read from the disk on each use.
struct Folder {
    std::filesystem::path url;

    std::filesystem::path micURL() const { return url / micFileName; }
    std::filesystem::path systemURL() const { return url / systemFileName; }
    std::filesystem::path transcriptURL() const { return url / transcriptFileName; }
    bool hasTranscript() const;
    bool hasNotes() const;
    bool hasSummary() const;
    bool hasAudio() const;
    // mic.wav and system.wav together; a missing or unreadable file counts 0.
    std::int64_t audioBytes() const;
    std::string name() const { return url.filename().string(); }

    bool operator==(const Folder&) const = default;
};

// The meetings root: the app data folder's "Meetings" when running as the app's bundle, otherwise
// "marlet-meetings" in the temporary folder. Decided once.
std::filesystem::path rootPath();
// Where recordings lay before meeting folders: "meetings" in the log folder.
std::filesystem::path legacyPath();
// Whether the root exists afterwards and may take recordings: outside the app's bundle the root
// lies in a folder other users may share, so it must be this user's own 0700 folder, not a link.
bool ensureRoot();

// A new meeting folder with its first record; throws std::filesystem::filesystem_error when the
// folder cannot be made (or the root may not take recordings).
Folder create(platform::Date started, const std::optional<std::string>& app);
// Gives a folder named without an app the app heard during the call; the folder as it is now.
Folder finish(const Folder& folder, const std::optional<std::string>& app);
// Where `finish` moved the folder in this process, so that work begun under its first name (a
// window snapshot in flight) reaches it; none when it was not moved.
std::optional<Folder> movedTo(const Folder& folder);

// The folder's absolute path with "." and ".." resolved and no trailing separator: one key per
// meeting for the registries that track it.
std::string standardizedPath(const std::filesystem::path& folder);

// Meeting folders in `root`, newest first; hidden names and plain files are left out.
std::vector<Folder> folders(const std::filesystem::path& root);
std::vector<Folder> foldersWithoutTranscript(const std::filesystem::path& root);
// Whether a stored meeting is too short to matter: never while it records, never when its length
// is unknown. Answers from a cache while the record's length and the files' sizes stay the same.
bool isShort(const Folder& folder, const Meta* meta, bool recordingNow);

// "yyyy-MM-dd HH-mm" in local time, then a space and the cleaned title when there is one.
std::string folderName(platform::Date date, const std::optional<std::string>& title);
std::optional<std::string> cleanTitle(const std::optional<std::string>& title);
// `base`, or `base (2)` … `base (99)`, or `base (<8 UUID characters>)`: the first not taken.
std::string uniqueName(const std::string& base, const std::filesystem::path& folder);

// Ensures the meetings root, moves old recordings in, applies audio retention and hands the
// recordings without a transcript to recovery; only when running as the app's bundle.
void housekeep();

} // namespace marlet::MeetingStore
