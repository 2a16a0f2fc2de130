/*
 * Merges the two channels' words into speaker-labelled lines. Own words, with the echo taken out
 * if the setting asks for it, and far words go into one list sorted by start time, and a single
 * walk over that list grows one open utterance. A change of speaker or a long gap closes it, which
 * is when its text is polished and its interjections are appended. Short runs of own words inside
 * far speech do not take the turn: they are attached to the open utterance or dropped as a
 * distorted echo. Counters gathered on the way are logged at the end.
 */
#include "meetings/transcription/MeetingSpeakerLines.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/transcription/MeetingEchoRule.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace marlet::MeetingTranscriber {
namespace {

struct Piece {
    MeetingWord word;
    std::string speaker;
    bool mine = false;
};

struct Utterance {
    std::vector<std::string> texts;
    std::vector<std::string> interjections;
    std::string speaker;
    double start = 0;
    // Far below any real time, so the first word passes the gap test and opens an utterance even
    // if its speaker label is empty.
    double lastEnd = -999;
};

struct RunCounters {
    int distortedEchoes = 0;
    int restored = 0;
    std::map<std::string, int> unpolished;
};

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : std::string(separator)) + parts[i];
    }
    return text;
}

// Emits the open utterance and clears its words, but leaves the speaker, start and last end for
// the caller to replace. Calling it with no words collected adds no line.
void closeUtterance(Utterance& open, RunCounters& counters, std::vector<Line>& lines) {
    if (open.texts.empty()) {
        open.interjections.clear();
        return;
    }
    std::string text = joined(open.texts, " ");
    if (MeetingPolish::isRussian(text)) {
        auto [polished, restored] = MeetingPolish::correct(text);
        text = std::move(polished);
        counters.restored += restored;
    } else if (MeetingPolish::isEnabled() &&
               platform::Text::graphemeCount(text) >= MeetingPolish::minimumLength) {
        counters.unpolished[MeetingPolish::languageLabel(text)] += 1;
    }
    // Appended after polishing, so the corrector and the length check see only the main speaker's
    // words.
    if (!open.interjections.empty()) {
        text += "  \u21B3 " +
                Localization::format("meeting.interjection", "(вы: %@)", {joined(open.interjections, " · ")});
    }
    lines.push_back(Line{open.start, open.speaker, std::move(text)});
    open.texts.clear();
    open.interjections.clear();
}

bool isDistortedEcho(const MeetingWord& word, const std::vector<MeetingWord>& far) {
    const auto key = word.normalized();
    // A word with nothing left after normalising cannot be compared, so it is treated as echo and
    // stays out of the interjections.
    if (key.empty()) {
        return true;
    }
    return std::ranges::any_of(far, [&](const MeetingWord& other) {
        return std::abs(other.start - word.start) <= distortedEchoWindow &&
               similarity(key, other.normalized()) >= distortedEchoSimilarity;
    });
}

} // namespace

std::vector<Line> buildLines(const std::vector<MeetingWord>& own, const std::vector<MeetingWord>& far,
                             const std::string& ownLabel, const std::string& farLabel,
                             const std::optional<std::vector<std::string>>& farSpeakers) {
    // Computed even when the setting is off, because the log then reports what would have been
    // removed.
    const auto remaining = echoRule(own, far);
    const std::size_t total = own.size();
    const std::size_t removed = total - remaining.size();
    // The divisor is at least 1, so an empty own channel does not divide by zero. The result is
    // cut to a whole number: 7 of 40 words gives 17.
    const std::size_t percentage = removed * 100 / (total < 2 ? 1 : total);
    const bool drop = dropBleedEnabled();
    if (removed > 0) {
        Log::write(
            drop
                ? "meeting: removed " + std::to_string(removed) + " speaker-echo words of " +
                      std::to_string(total) + " (" + std::to_string(percentage) +
                      "%) - the other side stays in the system channel"
                : "meeting/shadow: echo rule WOULD HAVE REMOVED " + std::to_string(removed) + " words of " +
                      std::to_string(total) + " (" + std::to_string(percentage) +
                      "%), but it is off. To turn on: defaults write com.marlet meetingDropBleed -bool true");
    }
    std::vector<Piece> pieces;
    for (const auto& word : drop ? remaining : own) {
        pieces.push_back({word, ownLabel, true});
    }
    for (std::size_t i = 0; i < far.size(); ++i) {
        // Far words past the end of the speaker list fall back to the common far label.
        const bool named = farSpeakers && i < farSpeakers->size();
        pieces.push_back({far[i], named ? (*farSpeakers)[i] : farLabel, false});
    }
    // Stability keeps own words ahead of far words that start at the same moment, since they were
    // added first.
    std::ranges::stable_sort(pieces, {}, [](const Piece& piece) { return piece.word.start; });

    RunCounters counters;
    std::vector<Line> lines;
    Utterance open;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (piece.mine && !open.speaker.empty() && open.speaker != ownLabel && !open.texts.empty()) {
            // The distance to the next far word equals the own words left in this run. A run of
            // two gives 2 and then 1, so both are interjections. A run of five gives 5 at its
            // first word, which opens an own utterance, and the rest then follow it because the
            // open speaker is no longer the far side. Own words with no far word after them always
            // take the turn.
            const auto nextFar = std::find_if(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.end(),
                                              [](const Piece& p) { return !p.mine; });
            if (nextFar != pieces.end() &&
                static_cast<std::size_t>(nextFar - pieces.begin()) - i <= interjectionRun) {
                if (isDistortedEcho(piece.word, far)) {
                    counters.distortedEchoes += 1;
                } else {
                    open.interjections.push_back(piece.word.text);
                }
                // Stretches the far utterance over the interjection, dropped echoes included, so
                // the pause it filled does not split the speech around it. The maximum keeps a
                // short own word from pulling the end back.
                open.lastEnd = std::max(open.lastEnd, piece.word.end);
                continue;
            }
        }
        // The same speaker also gets a new line after a long pause: if the last word ended at 10.0
        // s, one starting at 11.6 s exceeds 11.5 and breaks.
        if (piece.speaker != open.speaker || piece.word.start > open.lastEnd + turnGap) {
            closeUtterance(open, counters, lines);
            open.speaker = piece.speaker;
            open.start = piece.word.start;
        }
        open.texts.push_back(piece.word.text);
        open.lastEnd = piece.word.end;
    }
    // The loop closes an utterance only when another begins, so the last one has to be closed
    // here.
    closeUtterance(open, counters, lines);

    if (!counters.unpolished.empty()) {
        std::vector<std::pair<std::string, int>> byCount(counters.unpolished.begin(),
                                                         counters.unpolished.end());
        // Largest count first; equal counts keep the alphabetical order of the map.
        std::ranges::stable_sort(byCount, std::greater{}, [](const auto& entry) { return entry.second; });
        std::vector<std::string> entries;
        for (const auto& [language, count] : byCount) {
            entries.push_back(language + ": " + std::to_string(count));
        }
        Log::write("meeting/polish: left untouched by utterance language - " + joined(entries, ", ") +
                   " (the corrector is Russian, other languages are not polished)");
    }
    if (counters.restored > 0) {
        Log::write(
            "meeting/polish: the word guard restored " + std::to_string(counters.restored) +
            " of the person's words (the corrector tried to replace them; the model's punctuation is kept)");
    }
    if (counters.distortedEchoes > 0) {
        Log::write(
            "meeting: " + std::to_string(counters.distortedEchoes) +
            " fragments judged a distorted echo (similar to the other side's words close in time) and not "
            "shown");
    }
    return lines;
}

} // namespace marlet::MeetingTranscriber
