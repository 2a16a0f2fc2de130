/*
 * Turns recognition answers into timed words and joins the word lists of successive windows into
 * one. wordsFromAnswer shifts a window's words by its offset, which puts the lists on a common
 * clock; stitch then folds them from left to right, calling seam where a slot overlaps the one
 * before and appending otherwise. seam looks for a run of equal normalized words around the
 * overlap and cuts there, or cuts at the middle of the overlap when the run is too short. The
 * second kind of cut is marked unreliable, and unreliableSeams counts those.
 */
#include "meetings/windows/MeetingStitch.hpp"

#include "platform/foundation/Json.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {

namespace {

// Where the run starts in each of the two lists, and how many keys it spans.
struct Agreement {
    std::size_t left = 0;
    std::size_t right = 0;
    std::size_t length = 0;
};

// The longest run of equal keys in both lists; the first met wins among equal lengths.
Agreement longestAgreement(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    Agreement best;
    if (a.empty() || b.empty()) {
        return best;
    }
    // Row i holds, at j + 1, the length of the equal run ending at a[i - 1] and b[j]. It extends
    // the diagonal value of the row before, so two rows suffice; the extra column 0 spares a
    // special case for j = 0.
    std::vector<std::size_t> previous(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::vector<std::size_t> row(b.size() + 1, 0);
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (a[i - 1] == b[j]) {
                row[j + 1] = previous[j] + 1;
                // The strict comparison keeps the first of equal runs. For "x a b y a b" and "a b
                // z" the best is set at i = 3, j = 1 with length 2, so left = 3 - 2 = 1 and right
                // = 2 - 2 = 0; the tie at i = 6 changes nothing.
                if (row[j + 1] > best.length) {
                    best = Agreement{i - row[j + 1], j + 1 - row[j + 1], row[j + 1]};
                }
            }
        }
        previous = std::move(row);
    }
    return best;
}

std::vector<std::string> normalizedKeys(std::vector<MeetingWord>::const_iterator first,
                                        std::vector<MeetingWord>::const_iterator last) {
    std::vector<std::string> result;
    for (auto it = first; it != last; ++it) {
        result.push_back(it->normalized());
    }
    return result;
}

double numberOr(const platform::Json& object, std::string_view key, double fallback) {
    return platform::jsonDouble(object, key).value_or(fallback);
}

} // namespace

int MeetingStitch::unreliableSeams() const {
    return static_cast<int>(std::ranges::count(seams, false, &MeetingSeam::reliable));
}

std::vector<MeetingWord> MeetingStitch::wordsFromAnswer(std::string_view json, double offset) {
    auto parsed = platform::parseJson(json);
    if (!parsed || !parsed->is_object()) {
        return {};
    }
    const platform::Json* segments = platform::jsonArray(*parsed, "segments");
    if (!segments || !std::ranges::all_of(*segments, &platform::Json::is_object)) {
        return {};
    }
    std::vector<MeetingWord> result;
    for (const auto& segment : *segments) {
        const platform::Json* pieces = platform::jsonArray(segment, "words");
        // One piece that is not an object drops its whole segment, while the other segments still
        // count.
        if (!pieces || !std::ranges::all_of(*pieces, &platform::Json::is_object)) {
            continue;
        }
        for (const auto& piece : *pieces) {
            std::string raw = platform::jsonString(piece, "word").value_or("");
            std::string text(platform::Text::trimmed(raw));
            if (text.empty()) {
                continue;
            }
            // The test needs the raw text, since trimming has removed the space that marks a new
            // word. A non-empty trimmed text means raw has a first code point.
            bool startsWord = platform::Text::isWhitespace(platform::Text::codePoints(raw).front());
            double start = numberOr(piece, "start", 0) + offset;
            double end = numberOr(piece, "end", 0) + offset;
            double prob = numberOr(piece, "probability", -1);
            if (startsWord || result.empty()) {
                result.push_back(MeetingWord{std::move(text), start, end, prob});
                continue;
            }
            // The last word may come from an earlier segment, so a word split between segments is
            // still glued.
            auto& word = result.back();
            word.text += text;
            word.end = end;
            // A glued word is as certain as its weakest piece: 0.9 and 0.6 give 0.6. An unknown -1
            // must not enter the minimum, or it would erase a known value.
            if (word.prob >= 0 && prob >= 0) {
                word.prob = std::min(word.prob, prob);
            }
        }
    }
    return result;
}

std::pair<std::vector<MeetingWord>, MeetingSeam> MeetingStitch::seam(const std::vector<MeetingWord>& left,
                                                                     const std::vector<MeetingWord>& right,
                                                                     int index, double overlapStart,
                                                                     double overlapEnd) {
    if (left.empty()) {
        return {right, MeetingSeam{index, overlapStart, 0, false}};
    }
    if (right.empty()) {
        return {left, MeetingSeam{index, overlapEnd, 0, false}};
    }
    // Only left words ending at or after the overlap's start are compared with right words
    // starting no later than its end, so a phrase repeated elsewhere cannot be taken for the
    // joint.
    auto tail = std::ranges::find_if(left, [&](const MeetingWord& w) { return w.end >= overlapStart; });
    auto head = std::ranges::find_if(right, [&](const MeetingWord& w) { return w.start > overlapEnd; });
    if (tail != left.end() && head != right.begin()) {
        auto agreement =
            longestAgreement(normalizedKeys(tail, left.end()), normalizedKeys(right.begin(), head));
        if (agreement.length >= static_cast<std::size_t>(minimumRun)) {
            // The left list is kept up to the run, and the right one from the run on. Left words
            // after the run and right words before it are dropped, and the shared words carry the
            // right window's times.
            std::vector<MeetingWord> joined(left.begin(), tail + static_cast<std::ptrdiff_t>(agreement.left));
            auto kept = right.begin() + static_cast<std::ptrdiff_t>(agreement.right);
            double at = kept->start;
            joined.insert(joined.end(), kept, right.end());
            return {std::move(joined), MeetingSeam{index, at, static_cast<int>(agreement.length), true}};
        }
    }
    // Each word goes by its start time, with < on one side and >= on the other, so a start exactly
    // at the middle is taken from the right only. For 53 to 60 the cut is at 56.5.
    double mid = (overlapStart + overlapEnd) * 0.5;
    std::vector<MeetingWord> joined;
    std::ranges::copy_if(left, std::back_inserter(joined),
                         [&](const MeetingWord& w) { return w.start < mid; });
    std::ranges::copy_if(right, std::back_inserter(joined),
                         [&](const MeetingWord& w) { return w.start >= mid; });
    return {std::move(joined), MeetingSeam{index, mid, 0, false}};
}

MeetingStitch MeetingStitch::stitch(const std::vector<std::vector<MeetingWord>>& windows,
                                    const std::vector<MeetingWindow::Slot>& slots) {
    if (windows.empty()) {
        return empty();
    }
    MeetingStitch result;
    result.words = windows[0];
    for (std::size_t i = 0; i + 1 < windows.size(); ++i) {
        if (i + 1 >= slots.size()) {
            continue;
        }
        if (slots[i + 1].overlapsPrevious) {
            // The left side is everything joined so far, not just window i, so an empty window in
            // between loses no earlier words.
            auto [joined, seam] = MeetingStitch::seam(result.words, windows[i + 1], static_cast<int>(i),
                                                      slots[i + 1].start, slots[i].end);
            result.words = std::move(joined);
            result.seams.push_back(seam);
        } else {
            result.words.insert(result.words.end(), windows[i + 1].begin(), windows[i + 1].end());
        }
    }
    return result;
}

} // namespace marlet
