/*
 * Reads participants' names from the call app's window and adds them to the meeting's meta as name
 * candidates. collect finds the call process, has its window recognised as text, and passes that
 * text to names, which cuts it into lines, then parts, and keeps what cleanName accepts. The
 * filter works on spelling alone, so its results are candidates and not confirmed people. The
 * notes context later sends the first of them in stored order.
 */
#include "meetings/MeetingParticipants.hpp"

#include "common/Log.hpp"
#include "meetings/MeetingAudioSource.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/Text.hpp"
#include "screenreply/WindowOCR.hpp"

#include <algorithm>
#include <set>

namespace marlet::MeetingParticipants {
namespace {

using platform::Text;

// Compared as substrings of lowercased text, so new entries must be in lower case.
const std::vector<std::string>& participantSelfMarkers() {
    static const std::vector<std::string> markers = {"(you)", "(me)",       "(вы)",
                                                     "(я)",   "(host, me)", "(me, host)"};
    return markers;
}

// Words found on call controls. They are looked up after lowercasing, and a part is rejected only
// when all its words are here: "Share Screen" goes, while a name with "Host" beside it stays.
const std::set<std::string>& participantStopWords() {
    static const std::set<std::string> words = {
        "mute",         "unmute",       "start",        "stop",     "video",       "audio",
        "participants", "chat",         "share",        "screen",   "record",      "recording",
        "reactions",    "end",          "leave",        "meeting",  "zoom",        "view",
        "speaker",      "gallery",      "invite",       "security", "apps",        "more",
        "whiteboard",   "whiteboards",  "notes",        "camera",   "people",      "info",
        "raise",        "hand",         "together",     "mode",     "present",     "now",
        "host",         "you",          "me",           "everyone", "settings",    "microsoft",
        "teams",        "google",       "meet",         "webex",    "join",        "call",
        "controls",     "captions",     "transcript",   "breakout", "rooms",       "polls",
        "background",   "effects",      "выключить",    "включить", "звук",        "видео",
        "участники",    "чат",          "демонстрация", "запись",   "реакции",     "завершить",
        "выйти",        "пригласить",   "ещё",          "вид",      "докладчик",   "галерея",
        "настройки",    "безопасность", "приложения",   "доска",    "заметки",     "камера",
        "люди",         "все",          "вы",           "я",        "организатор", "субтитры",
        "конференция",  "встреча",      "подключиться", "поднять",  "руку",        "фон",
    };
    return words;
}

// White space, line breaks and the punctuation that trails a name in a list, off both ends.
std::string participantTrimmedName(std::string_view text) {
    const auto codePoints = Text::codePoints(text);
    const auto drop = [](char32_t c) {
        return Text::isWhitespace(c) || c == U',' || c == U'.' || c == U':' || c == U';';
    };
    const auto begin = std::find_if_not(codePoints.begin(), codePoints.end(), drop);
    // The backward search stops at begin, so text made only of dropped characters gives an empty
    // range instead of running past it. base() turns the reverse position into one past the last
    // kept character.
    const auto end = std::find_if_not(codePoints.rbegin(), std::make_reverse_iterator(begin), drop).base();
    return Text::toUtf8(std::u32string(begin, end));
}

// Splits at plain spaces and drops empty pieces, so doubled spaces do not count as words.
// cleanName depends on this when it reads each word's first character.
std::vector<std::string> participantWords(std::string_view text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto space = text.find(' ', start);
        const auto piece =
            text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
        if (!piece.empty()) {
            found.emplace_back(piece);
        }
        if (space == std::string_view::npos) {
            break;
        }
        start = space + 1;
    }
    return found;
}

std::string participantJoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

} // namespace

// The window titles collect hands to the recognition. Entries are in lower case, and the "meet"
// entry is listed with both a hyphen and a dash.
const std::vector<std::string>& snapshotList() {
    static const std::vector<std::string> titles = {
        "zoom meeting",     "zoom workplace meeting",
        "конференция zoom", "meet - ",
        "meet – ",          "google meet",
        "microsoft teams",  "teams meeting",
        "собрание",         "webex",
        "whereby",          "jitsi",
        "discord",          "telegram",
    };
    return titles;
}

std::vector<std::string> lineParts(std::string_view line) {
    std::vector<std::string> parts;
    std::string piece;
    const auto flush = [&] {
        // For a blank piece the first search gives npos, which min turns into the size, so substr
        // returns empty text instead of throwing; the piece is then dropped.
        const auto trimmed = piece.substr(std::min(piece.find_first_not_of(" \t"), piece.size()));
        const auto last = trimmed.find_last_not_of(" \t");
        if (last != std::string::npos) {
            parts.push_back(trimmed.substr(0, last + 1));
        }
        piece.clear();
    };
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '|' || line[i] == '\t') {
            flush();
            ++i;
        } else if (line.substr(i).starts_with("•")) {
            flush();
            // The bullet takes three bytes in UTF-8 and the middle dot two, so the step is the
            // separator's length, not one. Copying other text byte by byte is fine, since a whole
            // UTF-8 character never matches inside another.
            i += std::string_view("•").size();
        } else if (line.substr(i).starts_with("·")) {
            flush();
            i += std::string_view("·").size();
        } else {
            piece += line[i++];
        }
    }
    flush();
    return parts;
}

// Returns the cleaned name, or nullopt if the part does not look like one. The checks build on
// each other: markers are sought while the parentheses are still there, and length, characters and
// words are judged on the trimmed name.
std::optional<std::string> cleanName(std::string_view part) {
    std::string_view text = Text::trimmed(part);
    const std::string lower = Text::lowercased(text);
    // Must come before the cut at the parenthesis, which would remove the marker and let the
    // person's own entry through as a name.
    for (const auto& marker : participantSelfMarkers()) {
        if (lower.find(marker) != std::string::npos) {
            return std::nullopt;
        }
    }
    if (const auto parenthesis = text.find('('); parenthesis != std::string_view::npos) {
        // Keeps what stands before the first parenthesis: "Anna (Guest)" becomes "Anna ", and the
        // trim below takes off the space. A part that begins with a parenthesis ends up empty and
        // is rejected by length.
        text = text.substr(0, parenthesis);
    }
    const std::string name = participantTrimmedName(text);
    const auto codePoints = Text::codePoints(name);
    // Length is counted in code points, so Cyrillic and Latin names are held to the same limits.
    if (codePoints.size() < minNameLength || codePoints.size() > maxNameLength) {
        return std::nullopt;
    }
    // Digits, "@" and "://" mark times, counters, mail addresses and links, none of which are
    // taken as names.
    if (std::any_of(codePoints.begin(), codePoints.end(),
                    [](char32_t c) { return Text::isDecimalDigit(c); }) ||
        name.find('@') != std::string::npos || name.find("://") != std::string::npos) {
        return std::nullopt;
    }
    const auto split = participantWords(name);
    if (split.empty() || split.size() > maxNameWords) {
        return std::nullopt;
    }
    if (std::all_of(split.begin(), split.end(), [](const std::string& word) {
            return participantStopWords().contains(Text::lowercased(word));
        })) {
        return std::nullopt;
    }
    // One word without a leading capital rejects the whole part, so "Anna is typing" is not taken.
    if (!std::all_of(split.begin(), split.end(), [](const std::string& word) {
            const char32_t first = Text::codePoints(word).front();
            return Text::isLetter(first) && Text::isUppercase(first);
        })) {
        return std::nullopt;
    }
    return name;
}

std::vector<std::string> names(std::string_view text) {
    std::vector<std::string> found;
    std::set<std::string> taken;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const auto line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        for (const auto& part : lineParts(line)) {
            auto name = cleanName(part);
            // Repeats are recognised whatever their case, and the first spelling seen is kept, in
            // order of appearance.
            if (name && taken.insert(Text::lowercased(*name)).second) {
                found.push_back(std::move(*name));
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return found;
}

void collect(const MeetingStore::Folder& folder) {
    const auto process = MeetingAudioSource::findCallProcess();
    if (!process) {
        Log::write("meeting/names: call app not recognized - no snapshot");
        return;
    }
    // The callback holds its own copy of the folder, so it does not depend on the caller's object
    // still existing when the recognition finishes.
    WindowOCR::recognizeFrontWindow(
        *process, snapshotList(), [folder](std::expected<std::string, WindowOCR::Error> recognized) {
            if (!recognized) {
                Log::write("meeting/names: window snapshot failed - " + recognized.error().description());
                return;
            }
            const auto found = names(*recognized);
            // With nothing found the meta is not touched at all.
            if (found.empty()) {
                Log::write("meeting/names: no names found in the window");
                return;
            }
            const bool written = MeetingStore::updateMeta(folder, [&](MeetingStore::Meta& meta) {
                for (const auto& name : found) {
                    // Stored candidates are compared by exact spelling, so collecting again adds
                    // only new ones, at the end. Order matters: the notes context takes at most 20
                    // names from the front of this list.
                    if (std::find(meta.nameCandidates.begin(), meta.nameCandidates.end(), name) ==
                        meta.nameCandidates.end()) {
                        meta.nameCandidates.push_back(name);
                    }
                }
            });
            // A false result means the names were not stored, and the log then gives only their
            // number and the folder.
            Log::write(written
                           ? "meeting/names: from the call window - " + participantJoinedNames(found)
                           : "⚠ meeting/names: «" + folder.name() + "» has no record to take " +
                                 std::to_string(found.size()) + " names from the call window - not written");
        });
}

} // namespace marlet::MeetingParticipants
