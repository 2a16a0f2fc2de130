/*
 * Turns recognised words into numbered lines, far words at once and own words after a wait. Each
 * own batch is queued with the time it reaches, and `release` lets batches go from the front once
 * the far side is known far enough past that time. Both sides go through `newWords`, which drops
 * words already covered, and `appendLines`, which splits at long gaps and gives out the ids they
 * share.
 */
#include "meetings/live/MeetingLiveLines.hpp"

#include "meetings/transcription/MeetingEchoRule.hpp"

#include <algorithm>
#include <limits>

namespace marlet {

std::vector<MeetingWord> MeetingLiveLines::newWords(const std::vector<MeetingWord>& words, bool mine) {
    const auto found = shownUntil_.find(mine);
    const double shown =
        found == shownUntil_.end() ? -std::numeric_limits<double>::infinity() : found->second;
    std::vector<MeetingWord> fresh;
    for (const auto& word : words) {
        if (word.start >= shown - newWordTolerance) {
            fresh.push_back(word);
        }
    }
    if (!fresh.empty()) {
        // Taking the last word's end relies on words arriving in time order. The mark is kept per
        // side and never moves back.
        shownUntil_[mine] = std::max(shown, fresh.back().end);
    }
    return fresh;
}

void MeetingLiveLines::appendLines(const std::vector<MeetingWord>& words, bool mine,
                                   std::vector<Line>& into) {
    std::size_t first = 0;
    // Runs one step past the last word, so the final line is closed by the same code as the
    // others.
    for (std::size_t i = 1; i <= words.size(); ++i) {
        if (i < words.size() && words[i].start - words[i - 1].end <= MeetingTranscriber::lineGap) {
            continue;
        }
        if (first < i) {
            std::string text;
            for (std::size_t k = first; k < i; ++k) {
                text += (k == first ? "" : " ") + words[k].text;
            }
            into.push_back(Line{nextID_++, words[first].start, mine, std::move(text)});
        }
        first = i;
    }
}

std::vector<MeetingLiveLines::Line> MeetingLiveLines::addFar(const std::vector<MeetingWord>& words) {
    std::vector<Line> lines;
    auto fresh = newWords(words, false);
    // Stored before `release` runs, so an own batch freed now is compared with these words too.
    farWords_.insert(farWords_.end(), fresh.begin(), fresh.end());
    appendLines(fresh, false, lines);
    release(lines);
    return lines;
}

std::vector<MeetingLiveLines::Line> MeetingLiveLines::addOwn(const std::vector<MeetingWord>& words,
                                                             double until) {
    held_.push_back(Batch{words, until});
    std::vector<Line> lines;
    release(lines);
    return lines;
}

std::vector<MeetingLiveLines::Line> MeetingLiveLines::setFarKnown(double seconds) {
    farKnown_ = std::max(farKnown_, seconds);
    std::vector<Line> lines;
    release(lines);
    return lines;
}

void MeetingLiveLines::release(std::vector<Line>& into) {
    while (!held_.empty()) {
        // Returning here, rather than looking further, keeps own lines in arrival order even when
        // a later batch is already due.
        if (farKnown_ < held_.front().until + MeetingTranscriber::holdMargin) {
            return;
        }
        const Batch batch = std::move(held_.front());
        held_.erase(held_.begin());
        // Moved on before the words are looked at, so a batch that yields no line still counts as
        // shown.
        ownShownThrough_ = std::max(ownShownThrough_, batch.until);
        auto fresh = newWords(batch.words, true);
        if (fresh.empty()) {
            continue;
        }
        if (MeetingTranscriber::dropBleedEnabled()) {
            const double from = fresh.front().start - MeetingTranscriber::holdMargin;
            const double to = fresh.back().end + MeetingTranscriber::holdMargin;
            std::vector<MeetingWord> near;
            for (const auto& word : farWords_) {
                // Keeps far words that overlap the own stretch widened by the margin on both
                // sides.
                if (word.end >= from && word.start <= to) {
                    near.push_back(word);
                }
            }
            fresh = MeetingTranscriber::echoRule(fresh, near);
        }
        appendLines(fresh, true, into);
    }
}

} // namespace marlet
