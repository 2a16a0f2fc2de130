/*
 * Builds what a send would carry: the stored transcript and a JSON object describing the meeting.
 * readDraft loads the transcript, meta and custom vocabulary and passes them to context, which
 * itself reads no files or settings. Names and vocabulary terms are capped in number and size
 * before they enter the object. characterCount and previewText work on the finished draft, so they
 * describe that same text and context.
 */
#include "meetings/MeetingNotes.hpp"

#include "common/DictationSettings.hpp"
#include "common/Localization.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace marlet::MeetingNotes {
namespace {

// 256 shifted left by 20 bits is 268,435,456 bytes, or 256 MiB.
constexpr std::size_t transcriptReadLimit = 256u << 20;
// The name and term limits count UTF-8 bytes, not letters: 160 bytes hold 160 Latin letters but
// only 80 Cyrillic ones.
constexpr std::size_t nameByteLimit = 160;
constexpr std::size_t nameCandidateLimit = 20;
constexpr std::size_t termByteLimit = 128;
constexpr std::size_t termCountLimit = 200;
constexpr std::size_t termTotalByteLimit = 16000;

// The pieces of `text` between any of `separators`, empty ones included.
std::vector<std::string_view> splitAtAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find_first_of(separators, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// Cuts at a dot followed by a space, so "v1.2" stays whole. The dot goes with the cut, except at
// the very end of the text, where no space follows and the last piece keeps it.
std::vector<std::string_view> splitAtSentenceEnds(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(". ", start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 2;
    }
}

platform::Json metaContext(const MeetingStore::Meta& meta) {
    platform::Json candidates = platform::Json::array();
    for (const auto& name : meta.nameCandidates) {
        // Counts the names accepted so far, so empty and overlong ones use up none of the 20
        // places.
        if (candidates.size() == nameCandidateLimit) {
            break;
        }
        if (!name.empty() && name.size() <= nameByteLimit) {
            candidates.push_back(name);
        }
    }
    const bool knownOther = meta.otherName && !meta.otherName->empty() && meta.otherName->size() <= nameByteLimit;
    // Unknown values are sent as null, not left out, and the keys must match those context uses
    // when there is no meta. The duration is rounded to whole seconds, 61.5 giving 62, and a
    // length of zero or less counts as unknown.
    return {{"started_at", MeetingStore::isoDateText(meta.started)},
            {"duration_seconds", meta.seconds > 0 ? platform::Json(std::llround(meta.seconds)) : platform::Json()},
            {"participant_name_candidates", candidates},
            {"known_other_party_name", knownOther ? platform::Json(*meta.otherName) : platform::Json()},
            {"microphone_only", meta.micOnly},
            {"echo_ratio", std::clamp(meta.echoShare, 0.0, 1.0)}};
}

} // namespace

std::expected<Draft, Failure> readDraft(const MeetingStore::Folder& folder, Kind kind) {
    auto transcript = platform::Files::read(folder.transcriptURL(), transcriptReadLimit);
    // An unreadable, wrongly encoded or blank transcript ends in the same failure. Trimming serves
    // only this test; the draft keeps the text as stored.
    if (!transcript || !platform::Text::isValidUtf8(*transcript) || platform::Text::trimmed(*transcript).empty()) {
        return std::unexpected(Failure::noTranscript());
    }
    // Missing meta is no failure: the draft is still made, with a context of mostly null values.
    const auto meta = MeetingStore::readMeta(folder);
    return context(std::move(*transcript), meta ? &*meta : nullptr, kind, DictationSettings::customVocabulary());
}

Draft context(std::string transcript, const MeetingStore::Meta* meta, Kind kind, std::string_view vocabularyText) {
    platform::Json object = meta ? metaContext(*meta)
                                 : platform::Json{{"started_at", nullptr},
                                                  {"duration_seconds", nullptr},
                                                  {"participant_name_candidates", platform::Json::array()},
                                                  {"known_other_party_name", nullptr},
                                                  {"microphone_only", false},
                                                  {"echo_ratio", nullptr}};
    object["vocabulary_terms"] = vocabularyTerms(vocabularyText);
    return {kind, std::move(transcript), std::move(object)};
}

std::vector<std::string> vocabularyTerms(std::string_view vocabularyText) {
    std::vector<std::string> terms;
    std::set<std::string> seen;
    std::size_t total = 0;
    for (auto part : splitAtAny(vocabularyText, ",;:?!\n")) {
        for (auto piece : splitAtSentenceEnds(part)) {
            piece = platform::Text::trimmed(piece);
            // Removes the dots splitAtSentenceEnds leaves at the end of a part; a piece of dots
            // alone becomes empty and is skipped below.
            while (piece.ends_with('.')) {
                piece.remove_suffix(1);
            }
            if (piece.empty() || piece.size() > termByteLimit) {
                continue;
            }
            // Terms differing only in case count as one, and the first spelling is the one kept.
            if (!seen.insert(platform::Text::lowercased(piece)).second) {
                continue;
            }
            if (terms.size() == termCountLimit) {
                return terms;
            }
            total += piece.size();
            // The total may reach the limit but not pass it: 125 terms of 128 bytes make exactly
            // 16000, and the next one ends the list. Later, shorter terms are not tried.
            if (total > termTotalByteLimit) {
                return terms;
            }
            terms.emplace_back(piece);
        }
    }
    return terms;
}

std::string contextJSON(const platform::Json& context) {
    // Anything but an object gives empty text, which adds nothing to characterCount.
    if (!context.is_object()) {
        return {};
    }
    return platform::dumpJson(context, 2);
}

std::size_t characterCount(const Draft& draft) {
    return platform::Text::graphemeCount(draft.transcript) + platform::Text::graphemeCount(contextJSON(draft.context));
}

std::string previewText(const Draft& draft) {
    const std::string destination =
        endpointURL().value_or(Localization::string("meeting.preview.noServer", "сервер Marlet не настроен"));
    // The placeholders are numbered, so a translation may reorder them, but the argument list must
    // keep its order. The count shown is of the transcript alone, whereas characterCount adds the
    // context.
    return Localization::format("meeting.preview.body",
                                "=== КУДА ===\n%1$@, вид %2$@\n\n=== ОБСТОЯТЕЛЬСТВА ВСТРЕЧИ ===\n%3$@\n\n"
                                "=== ТЕКСТ ВСТРЕЧИ (%4$d симв.) ===\n%5$@",
                                {destination, std::string(rawValue(draft.kind)), contextJSON(draft.context),
                                 static_cast<std::int64_t>(platform::Text::graphemeCount(draft.transcript)),
                                 draft.transcript});
}

} // namespace marlet::MeetingNotes
