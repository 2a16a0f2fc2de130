/*
 * Turns raw speaker segments into numbered voice labels, and gives the label of each word and the
 * speaking time and embedding of each voice. Short voices are dropped and near segments merged
 * before the remaining voices are ranked. The three functions that return results by label repeat
 * these steps with the same minimum, so for the same segments and base a label means the same
 * voice in all of them.
 */
#include "meetings/MeetingDiarize.hpp"

#include <algorithm>

namespace marlet::MeetingDiarize {

std::vector<Segment> keepVoices(const std::vector<Segment>& segments, const std::set<std::string>& speakers) {
    std::vector<Segment> kept;
    std::ranges::copy_if(segments, std::back_inserter(kept),
                         [&](const Segment& s) { return speakers.contains(s.speaker); });
    return kept;
}

// The minimum applies to a voice's total before merging, and a total equal to it is enough. With a
// minimum of 30 s, voices of 100 s and 12 s leave only one, so the result is empty.
std::vector<Segment> clean(const std::vector<Segment>& segments, double minimumSeconds) {
    std::map<std::string, double> totals;
    for (const auto& segment : segments) {
        totals[segment.speaker] += segment.length();
    }
    std::set<std::string> voices;
    for (const auto& [speaker, total] : totals) {
        if (total >= minimumSeconds) {
            voices.insert(speaker);
        }
    }
    if (voices.size() < 2) {
        return {};
    }
    auto kept = keepVoices(segments, voices);
    // Merging compares neighbours and so needs time order; segments with equal starts keep their
    // input order.
    std::ranges::stable_sort(kept, {}, &Segment::start);
    std::vector<Segment> merged;
    for (auto& segment : kept) {
        // Only the last merged segment is compared, so another kept voice in between prevents a
        // merge. One voice at 0-10 and 14-20 becomes 0-20, as the gap of 4 s is within 5.
        if (!merged.empty() && merged.back().speaker == segment.speaker &&
            segment.start - merged.back().end <= mergeGap) {
            auto& last = merged.back();
            // A segment may lie inside the previous one: 5-10 after 0-20 must not shorten the end
            // to 10.
            last.end = std::max(last.end, segment.end);
            if (last.embedding.empty()) {
                last.embedding = std::move(segment.embedding);
            }
        } else {
            merged.push_back(std::move(segment));
        }
    }
    return merged;
}

// Comparing the identifiers last leaves no ties between different voices, so the numbering is
// repeatable. Both maps must hold both voices, or at() throws.
bool labelOrder(const std::string& a, const std::string& b, const std::map<std::string, double>& seconds,
                const std::map<std::string, double>& firstStart) {
    if (seconds.at(a) != seconds.at(b)) {
        return seconds.at(a) > seconds.at(b);
    }
    if (firstStart.at(a) != firstStart.at(b)) {
        return firstStart.at(a) < firstStart.at(b);
    }
    return a < b;
}

std::map<std::string, std::string> labels(const std::vector<Segment>& segments, const std::string& base) {
    std::map<std::string, double> seconds;
    std::map<std::string, double> firstStart;
    for (const auto& segment : segments) {
        seconds[segment.speaker] += segment.length();
        auto [entry, made] = firstStart.emplace(segment.speaker, segment.start);
        // The segments need not be sorted: a later entry with an earlier start lowers the stored
        // value.
        entry->second = std::min(entry->second, segment.start);
    }
    std::vector<std::string> order;
    for (const auto& [speaker, total] : seconds) {
        order.push_back(speaker);
    }
    std::ranges::sort(order, [&](const std::string& a, const std::string& b) {
        return labelOrder(a, b, seconds, firstStart);
    });
    std::map<std::string, std::string> result;
    for (std::size_t i = 0; i < order.size(); ++i) {
        result[order[i]] = base + " " + std::to_string(i + 1);
    }
    return result;
}

std::optional<std::vector<std::string>> wordSpeakers(const std::vector<MeetingWord>& words,
                                                     const std::vector<Segment>& segments,
                                                     const std::string& base) {
    auto cleaned = clean(segments, minimumVoiceSeconds);
    if (cleaned.empty()) {
        return std::nullopt;
    }
    auto named = labels(cleaned, base);
    std::vector<std::string> result;
    result.reserve(words.size());
    std::size_t cursor = 0;
    for (const auto& word : words) {
        double middle = (word.start + word.end) / 2;
        // The cursor only moves forward, so words must come in time order. With segments at 0-10
        // and 12-20, a middle of 12.5 still belongs to the first, which reaches to 13, while 13.5
        // goes to the second.
        while (cursor < cleaned.size() && cleaned[cursor].end + wordSlack < middle) {
            ++cursor;
        }
        bool inside = cursor < cleaned.size() && cleaned[cursor].start - wordSlack <= middle &&
                      middle <= cleaned[cursor].end + wordSlack;
        // A word too far from the segments gets the bare base, without a number.
        result.push_back(inside ? named.at(cleaned[cursor].speaker) : base);
    }
    return result;
}

// Lengths are taken after merging, so bridged pauses count: 0-10 and 14-20 of one voice give 20 s,
// not 16.
std::map<std::string, double> voiceSeconds(const std::vector<Segment>& segments, const std::string& base) {
    auto cleaned = clean(segments, minimumVoiceSeconds);
    auto named = labels(cleaned, base);
    std::map<std::string, double> result;
    for (const auto& segment : cleaned) {
        result[named.at(segment.speaker)] += segment.length();
    }
    return result;
}

std::map<std::string, std::vector<double>> voiceEmbeddings(const std::vector<Segment>& segments,
                                                           const std::string& base) {
    auto cleaned = clean(segments, minimumVoiceSeconds);
    auto named = labels(cleaned, base);
    std::map<std::string, std::vector<double>> result;
    for (const auto& segment : cleaned) {
        if (!segment.embedding.empty()) {
            // emplace keeps the first entry, so a voice is represented by its earliest embedding;
            // one without any is left out.
            result.emplace(named.at(segment.speaker), segment.embedding);
        }
    }
    return result;
}

// Gives one entry per segment in the input order, with repeats, not a list of distinct voices.
std::vector<std::string> speakerList(const std::vector<Segment>& segments) {
    std::vector<std::string> result;
    for (const auto& segment : segments) {
        result.push_back(segment.speaker);
    }
    return result;
}

} // namespace marlet::MeetingDiarize
