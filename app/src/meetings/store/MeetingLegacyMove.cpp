/*
 * Gathers the flat recording files of an old folder into one folder per meeting, each with its own
 * record. File names are grouped by the start time they carry, a group is moved file by file, and
 * its record is written only once the whole group has arrived. A group that fails partway is
 * logged and passed over, and the others still go.
 */
#include "common/LocalTime.hpp"
#include "common/Log.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/Files.hpp"

#include <charconv>
#include <map>
#include <string>

namespace marlet::MeetingStore {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view legacyMeetingPrefix = "meeting-";
// No suffix here is the ending of another, so a name matches at most one and legacyGroups may stop
// at its first match. A suffix added later has to keep that.
constexpr std::pair<std::string_view, std::string_view> legacySuffixes[] = {
    {"-mic.wav", micFileName}, {"-system.wav", systemFileName}, {".md", transcriptFileName}};

// The whole text must be one integer: empty text, trailing characters and values beyond 64 bits
// give none. from_chars takes a minus but no plus, so a plus is stripped first, and "+-5" is
// refused instead of reading as -5.
std::optional<std::int64_t> legacySeconds(std::string_view digits) {
    if (digits.starts_with("+")) {
        digits.remove_prefix(1);
        if (digits.starts_with("-")) {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// The old recordings by start: old file name to new file name.
std::map<std::int64_t, std::map<std::string, std::string>>
legacyGroups(const std::vector<std::string>& names) {
    std::map<std::int64_t, std::map<std::string, std::string>> groups;
    for (const auto& name : names) {
        if (!name.starts_with(legacyMeetingPrefix)) {
            continue;
        }
        std::string_view rest = std::string_view(name).substr(legacyMeetingPrefix.size());
        for (const auto& [suffix, newName] : legacySuffixes) {
            if (rest.ends_with(suffix)) {
                // For "meeting-1700000000-mic.wav" the rest is "1700000000-mic.wav", which without
                // its suffix gives the key 1700000000.
                if (auto seconds = legacySeconds(rest.substr(0, rest.size() - suffix.size()))) {
                    groups[*seconds][name] = std::string(newName);
                }
                break;
            }
        }
    }
    return groups;
}

std::string legacyNotice(const fs::path& root) {
    return "Записи встреч переехали 09.08.2026:\n" + root.string() +
           "\n\nПричина: Logs — каталог расходных файлов, его чистят и ротируют, "
           "а записи разговоров это данные.\n";
}

} // namespace

int moveLegacyRecordings(const fs::path& legacy, const fs::path& root) {
    auto names = platform::Files::list(legacy);
    if (!names) {
        return 0;
    }
    auto groups = legacyGroups(*names);
    // Leaves before root is created, so a run with nothing to move makes no folder.
    if (groups.empty()) {
        return 0;
    }
    (void)platform::Files::createPrivateFolder(root);
    int moved = 0;
    for (const auto& [seconds, files] : groups) {
        auto started = platform::Date::fromUnix(static_cast<double>(seconds));
        // Starts 1700000000 and 1700000030 fall in the same minute and format alike, so the name
        // is settled against root on each turn, after the earlier folders were created.
        Folder folder{root / uniqueName(LocalTime::format(started, "%Y-%m-%d %H-%M"), root)};
        if (!platform::Files::createPrivateFolder(folder.url)) {
            continue;
        }
        bool complete = true;
        for (const auto& [oldName, newName] : files) {
            auto result = platform::Files::moveExclusive(legacy / oldName, folder.url / newName);
            if (!result) {
                complete = false;
                Log::write("⚠ meeting/move: " + oldName + " was not moved - " + result.error().message());
            }
        }
        if (!complete) {
            continue;
        }
        auto meta = Meta::fresh(started, std::nullopt);
        // Reads the file at its new place, so it has to follow the moves.
        meta.seconds = MeetingTranscriber::wavSeconds(folder.micURL());
        meta.transcribed = false;
        meta.micOnly = true;
        // One transcript sets transcribed and one system file clears micOnly: a mic file with a
        // transcript ends with both true.
        for (const auto& [oldName, newName] : files) {
            meta.transcribed = meta.transcribed || newName == transcriptFileName;
            meta.micOnly = meta.micOnly && newName != systemFileName;
        }
        writeMeta(meta, folder);
        ++moved;
    }
    // The notice's name lacks the "meeting-" prefix, so a later run does not take it for a
    // recording.
    if (moved > 0) {
        Log::write("meeting/move: " + std::to_string(moved) + " recordings moved, new location " +
                   root.string());
        (void)platform::Files::writeAtomically(legacy / legacyNoticeName, legacyNotice(root));
    }
    return moved;
}

} // namespace marlet::MeetingStore
