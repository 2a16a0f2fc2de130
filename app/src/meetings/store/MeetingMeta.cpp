/*
 * Turns a meeting's record into JSON and back, and reads and writes it through the folder's record
 * file. Decoding notes the keys that did not read and keeps the original object together with the
 * record's own encoding at that moment; writing compares against both, so that a value nobody
 * touched goes back as it was found. The `stored` part must therefore travel with the record from
 * reading to writing. writeMeta takes no folder lock itself: a caller that reads, changes and
 * writes holds it across all three, as the updates do.
 */
#include "meetings/store/MeetingMeta.hpp"

#include "meetings/store/MeetingMetaUpdate.hpp"
#include "meetings/store/MeetingRecordFile.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/OffMainThread.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace marlet::MeetingStore {

using platform::Json;

namespace {

// Has to name every key that encoded can write. writeMeta takes an unlisted key for one this build
// does not know and copies the stored value over the new one, so a key missing here could not be
// changed once it is in the file, and a cleared text would come back. The search is linear, so the
// order is free.
constexpr std::string_view recordKeys[] = {"announced",
                                           "app",
                                           "audioRemoved",
                                           "echoShare",
                                           "engine",
                                           "language",
                                           "micOnly",
                                           "nameCandidates",
                                           "notesCreated",
                                           "notesOffered",
                                           "otherName",
                                           "ownerTitle",
                                           "recognisedVoices",
                                           "seconds",
                                           "started",
                                           "summaryCreated",
                                           "title",
                                           "transcribed",
                                           "version",
                                           "voiceNames",
                                           "voices",
                                           "voicesNotSplit",
                                           "voicesSplitRan"};

// On failure the field keeps the default it had and the key is noted, whether it was absent or of
// another type. writeMeta needs no distinction, since it walks the stored object, where an absent
// key does not turn up.
template <class T>
bool readMember(const Json& object, const char* key, std::set<std::string>& undecoded, T& field,
                std::optional<T> (*read)(const Json&, std::string_view)) {
    if (auto value = read(object, key)) {
        field = std::move(*value);
        return true;
    }
    undecoded.insert(key);
    return false;
}

void readOptionalText(const Json& object, const char* key, std::set<std::string>& undecoded,
                      std::optional<std::string>& field) {
    if (auto value = platform::jsonString(object, key)) {
        field = std::move(*value);
    } else {
        undecoded.insert(key);
    }
}

// A JSON object whose values all read with `read`; none when one does not.
template <class V>
std::optional<std::map<std::string, V>> readMap(const Json& object, const char* key,
                                                std::optional<V> (*read)(const Json&)) {
    const Json* map = platform::jsonObject(object, key);
    if (!map) {
        return std::nullopt;
    }
    std::map<std::string, V> result;
    for (const auto& [name, value] : map->items()) {
        auto element = read(value);
        // A partial map would count as read and replace the fuller one in the file at the next
        // write. Refused whole, the key is noted as undecoded and the original can be put back.
        if (!element) {
            return std::nullopt;
        }
        result.emplace(name, std::move(*element));
    }
    return result;
}

std::optional<double> numberValue(const Json& value) {
    return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
}
std::optional<std::string> textValue(const Json& value) {
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

// Gives 0 to 99, or -1 when the text ends too early or holds something other than digits, so the
// callers' lower bounds catch unreadable text as well. The casts matter because isdigit is
// undefined for a negative char.
int twoDigits(std::string_view text, std::size_t at) {
    if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
        return -1;
    }
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

} // namespace

std::string isoDateText(platform::Date date) {
    // Rounds down, not towards zero, so a time before 1970 stays in its own second: -0.5 becomes
    // -1, written as 1969-12-31T23:59:59Z.
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.unix()));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<platform::Date> isoDate(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss then Z or ±HH:mm
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    // The year is read as two pairs, 2026 as 20 and 26, and put together again for tm_year.
    int century = twoDigits(text, 0), year = twoDigits(text, 2), month = twoDigits(text, 5),
        day = twoDigits(text, 8), hour = twoDigits(text, 11), minute = twoDigits(text, 14),
        second = twoDigits(text, 17);
    if (century < 0 || year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60) {
        return std::nullopt;
    }
    int offset = 0;
    // Nineteen characters reach the end of the seconds, and the length check above leaves at least
    // one here. A fraction such as ".5Z" matches neither form of zone and is refused.
    std::string_view zone = text.substr(19);
    if (zone == "Z" || zone == "z") {
        offset = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        int hours = twoDigits(zone, 1), minutes = twoDigits(zone, 4);
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
            return std::nullopt;
        }
        // The offset is how far local time is ahead of UTC, so it is subtracted at the end:
        // "2026-03-05T14:07:31+03:00" gives 10800 and becomes 11:07:31 UTC.
        offset = (zone[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    } else {
        return std::nullopt;
    }
    std::tm utc{};
    utc.tm_year = century * 100 + year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the local zone, and normalises them
    // in place. The check below relies on that: 31 February 2026 comes back as 3 March, and 3 is
    // not 31.
    std::time_t seconds = ::timegm(&utc);
    if (utc.tm_mday != day) { // 31 February and the like roll over
        return std::nullopt;
    }
    return platform::Date::fromUnix(static_cast<double>(seconds - offset));
}

Meta Meta::fresh(platform::Date started, std::optional<std::string> app) {
    Meta meta;
    meta.started = started;
    meta.app = std::move(app);
    return meta;
}

std::optional<Json> Meta::encoded() const {
    if (!std::isfinite(seconds) || !std::isfinite(echoShare)) {
        return std::nullopt;
    }
    for (const auto& [label, spoken] : voices) {
        if (!std::isfinite(spoken)) {
            return std::nullopt;
        }
    }
    Json object = Json::object();
    object["version"] = version;
    object["started"] = isoDateText(started);
    object["seconds"] = seconds;
    object["micOnly"] = micOnly;
    object["transcribed"] = transcribed;
    object["echoShare"] = echoShare;
    object["audioRemoved"] = audioRemoved;
    object["voices"] = Json(voices);
    object["voiceNames"] = Json(voiceNames);
    object["recognisedVoices"] = Json(recognisedVoices);
    object["voicesNotSplit"] = voicesNotSplit;
    object["voicesSplitRan"] = voicesSplitRan;
    object["announced"] = announced;
    object["notesOffered"] = notesOffered;
    object["notesCreated"] = notesCreated;
    object["summaryCreated"] = summaryCreated;
    object["nameCandidates"] = Json(nameCandidates);
    const std::pair<const char*, const std::optional<std::string>*> texts[] = {
        {"app", &app},           {"otherName", &otherName}, {"engine", &engine},
        {"language", &language}, {"title", &title},         {"ownerTitle", &ownerTitle}};
    // An unset text is left out, not written as null. Comparing two encodings then shows a cleared
    // text as a missing key, which the updates and writeMeta both depend on.
    for (const auto& [key, text] : texts) {
        if (*text) {
            object[key] = **text;
        }
    }
    return object;
}

std::optional<Meta> Meta::decoded(const Json& value, platform::Date now) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    Meta meta;
    auto& undecoded = meta.stored.undecoded;
    readMember(value, "version", undecoded, meta.version, &platform::jsonInt);
    auto started = platform::jsonString(value, "started").and_then(isoDate);
    meta.started = started.value_or(now);
    if (!started) {
        undecoded.insert("started");
    }
    readMember(value, "seconds", undecoded, meta.seconds, &platform::jsonDouble);
    readMember(value, "echoShare", undecoded, meta.echoShare, &platform::jsonDouble);
    const std::pair<const char*, bool*> flags[] = {{"micOnly", &meta.micOnly},
                                                   {"transcribed", &meta.transcribed},
                                                   {"audioRemoved", &meta.audioRemoved},
                                                   {"voicesNotSplit", &meta.voicesNotSplit},
                                                   {"voicesSplitRan", &meta.voicesSplitRan},
                                                   {"announced", &meta.announced},
                                                   {"notesOffered", &meta.notesOffered},
                                                   {"notesCreated", &meta.notesCreated},
                                                   {"summaryCreated", &meta.summaryCreated}};
    for (const auto& [key, flag] : flags) {
        readMember(value, key, undecoded, *flag, &platform::jsonBool);
    }
    const std::pair<const char*, std::optional<std::string>*> texts[] = {
        {"app", &meta.app},           {"otherName", &meta.otherName}, {"engine", &meta.engine},
        {"language", &meta.language}, {"title", &meta.title},         {"ownerTitle", &meta.ownerTitle}};
    for (const auto& [key, text] : texts) {
        readOptionalText(value, key, undecoded, *text);
    }
    if (auto voices = readMap<double>(value, "voices", &numberValue)) {
        meta.voices = std::move(*voices);
    } else {
        undecoded.insert("voices");
    }
    const std::pair<const char*, std::map<std::string, std::string>*> names[] = {
        {"voiceNames", &meta.voiceNames}, {"recognisedVoices", &meta.recognisedVoices}};
    for (const auto& [key, map] : names) {
        if (auto read = readMap<std::string>(value, key, &textValue)) {
            *map = std::move(*read);
        } else {
            undecoded.insert(key);
        }
    }
    const Json* candidates = platform::jsonArray(value, "nameCandidates");
    std::vector<std::string> list;
    bool allText = candidates != nullptr;
    // Stops at the first entry that is not text and then takes none of the list. An empty array
    // does read, as an empty list; a missing one is noted as undecoded.
    for (std::size_t i = 0; allText && i < candidates->size(); ++i) {
        auto text = textValue((*candidates)[i]);
        allText = text.has_value();
        if (text) {
            list.push_back(std::move(*text));
        }
    }
    if (allText) {
        meta.nameCandidates = std::move(list);
    } else {
        undecoded.insert("nameCandidates");
    }
    meta.stored.object = value;
    // Has to come after the last field is set, since this is the baseline writeMeta compares with.
    // Taken earlier, fields read afterwards would look changed.
    meta.stored.decodedAsRead = meta.encoded().value_or(Json());
    return meta;
}

std::optional<Meta> readMeta(const Folder& folder) {
    auto meta = recordRead(folder);
    // Changes still waiting to be written are laid over the result, so a reader sees an update
    // before meta.json holds it. They alter only this returned copy.
    if (meta) {
        layWaitingChanges(folder, *meta);
    }
    return meta;
}

// Stops at recordRead and lays no waiting changes, since the records themselves are dropped here;
// readMeta lays them when it is asked for one.
void readRecordsAhead(const std::filesystem::path& root) {
    for (const auto& folder : folders(root)) {
        (void)recordRead(folder);
    }
}

// Goes to the record file directly, with neither the last good copy nor the waiting changes that
// readMeta may bring in, so the answer rests on the file alone.
std::expected<Meta, std::string> readStoredMeta(const Folder& folder) {
    using Kind = platform::SettledRead::Found::Kind;
    platform::SettledRead& file = recordFile(folder);
    auto found = platform::offMainThread(recordsOffMain, [&] { return file.read(); });
    switch (found.kind) {
    case Kind::decoded:
        if (auto meta = recordFrom(found.text)) {
            return std::move(*meta);
        }
        // Text that was read but gives no record falls through to "does not read".
        break;
    case Kind::missing:
        return std::unexpected("is missing");
    case Kind::unreadable:
        return std::unexpected("cannot be read");
    case Kind::unsettled:
    case Kind::undecodable:
    case Kind::setAside:
        // These three kinds cover both a file in the middle of a write and one that is simply
        // damaged, so the file is asked again to tell the caller which it is.
        if (platform::SettledRead::isBeingWritten(file.file())) {
            return std::unexpected("is being written");
        }
        break;
    }
    return std::unexpected("does not read");
}

void writeMeta(const Meta& meta, const Folder& folder) {
    auto object = meta.encoded();
    // A record that cannot be encoded leaves the file as it stands.
    if (!object) {
        return;
    }
    const Json& stored = meta.stored.object;
    if (stored.is_object()) {
        for (const auto& [key, value] : stored.items()) {
            // A stored null is not carried over: an unlisted key disappears, and a listed one
            // keeps what the record encodes.
            if (value.is_null()) {
                continue;
            }
            if (std::ranges::find(recordKeys, key) == std::end(recordKeys)) {
                (*object)[key] = value;
                continue;
            }
            // The key was read properly, so the record decides, also when it now has no value: a
            // cleared title stays out of the file.
            if (!meta.stored.undecoded.contains(key)) {
                continue;
            }
            const Json* now = object->contains(key) ? &(*object)[key] : nullptr;
            const Json& asRead = meta.stored.decodedAsRead;
            const Json* then = asRead.is_object() && asRead.contains(key) ? &asRead[key] : nullptr;
            // With a stored "seconds" of "12" as text, the record reads 0 and the baseline holds
            // 0. If it is still 0, the text "12" goes back; if an update made it 90, then 90
            // stays. Absent on both sides also counts as unchanged, as for a title that was stored
            // as a number.
            bool unchanged = (now == nullptr && then == nullptr) || (now && then && *now == *then);
            if (unchanged) {
                (*object)[key] = value;
            }
        }
    }
    // The main thread waits for this to finish, which is why the lambda may hold the local object
    // by reference.
    platform::offMainThread(recordsOffMain,
                            [&] { (void)recordFile(folder).write(platform::dumpJson(*object, 2) + "\n"); });
}

} // namespace marlet::MeetingStore
