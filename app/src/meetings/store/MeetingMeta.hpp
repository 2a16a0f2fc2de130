#pragma once

#include "meetings/store/MeetingStore.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet::MeetingStore {

// A meeting's record, meta.json. Each key reads on its own: one that is missing or of another type
// takes its default and the others still read.
struct Meta {
    std::int64_t version = 1;
    platform::Date started;
    double seconds = 0;
    std::optional<std::string> app;
    bool micOnly = false;
    bool transcribed = false;
    double echoShare = 0;
    bool audioRemoved = false;
    std::optional<std::string> otherName;
    std::map<std::string, double> voices;
    std::map<std::string, std::string> voiceNames;
    std::map<std::string, std::string> recognisedVoices;
    bool voicesNotSplit = false;
    bool voicesSplitRan = false;
    std::optional<std::string> engine;
    std::optional<std::string> language;
    bool announced = false;
    bool notesOffered = false;
    bool notesCreated = false;
    bool summaryCreated = false;
    std::vector<std::string> nameCandidates;
    std::optional<std::string> title;
    std::optional<std::string> ownerTitle;

    // What the file held when this record was read: keys this build does not know, and the keys
    // that did not decode, are written back as they were unless the record's value was changed,
    // so that a newer or older writer's facts (and a meeting's date) survive an update.
    struct Stored {
        platform::Json object;        // null for a new record
        platform::Json decodedAsRead; // this record's own encoding right after reading
        std::set<std::string> undecoded;
    } stored;

    static Meta fresh(platform::Date started, std::optional<std::string> app);
    const std::optional<std::string>& shownTitle() const { return ownerTitle ? ownerTitle : title; }
    // The record as a JSON object; none when a number cannot be carried (not finite).
    std::optional<platform::Json> encoded() const;
    // Any JSON object; none for anything else. `now` is `started` when it does not read.
    static std::optional<Meta> decoded(const platform::Json& value, platform::Date now);
};

// ISO 8601 internet date-time in UTC without fractions ("2026-03-05T11:07:31Z"), and its reading,
// which takes a "Z" or a numeric offset and refuses fractions.
std::string isoDateText(platform::Date date);
std::optional<platform::Date> isoDate(std::string_view text);

// The record of a folder; none when meta.json is missing, unreadable or not a JSON object. While
// another program writes meta.json, without waiting: its last good copy, when there is one.
std::optional<Meta> readMeta(const Folder& folder);
// Reads every record below `root` as `readMeta` does, off the main thread (the launch's housekeeping),
// so that the meetings window's first opening finds them read and reads no record itself.
void readRecordsAhead(const std::filesystem::path& root);
// The record as meta.json itself holds it now, for what nothing else may decide (deleting the audio):
// otherwise why not, "is missing", "does not read", "is being written" or "cannot be read".
std::expected<Meta, std::string> readStoredMeta(const Folder& folder);
// Pretty-printed with sorted keys, replaced atomically, mode 0600, and kept as the last good copy;
// failures are not reported.
void writeMeta(const Meta& meta, const Folder& folder);
// Reads, changes and writes the record under the folder's own lock, so that updates from several
// threads do not undo each other; a folder without a record is left alone. A folder the stop moved
// is followed to its new name. Nothing is written over a meta.json another program is writing: off
// the main thread the update waits for it to settle; on the main thread, which never waits, the
// change goes as the members it changed to the records' queue, which lays them over the record once
// it settles (and so do the folder's later updates until then). Whether the record was changed, or
// will be.
bool updateMeta(const Folder& folder, const std::function<void(Meta&)>& change);

} // namespace marlet::MeetingStore
