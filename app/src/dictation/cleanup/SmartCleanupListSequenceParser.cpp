/*
 * Groups markers into lists by extending a chain from a candidate while the numbers rise by one
 * and there is text between them, then accepting or dropping the chain as a whole. The form of the
 * opening marker sets the evidence required: length, header cues before it, boundaries or
 * following delimiters. Candidates must come in text order without overlaps, as the detector
 * returns them.
 */
#include "dictation/cleanup/SmartCleanupListSequenceParser.hpp"

#include "dictation/cleanup/SmartCleanupListSyntax.hpp"
#include "dictation/cleanup/SmartCleanupRegex.hpp"

#include <algorithm>

namespace marlet {

using Form = SmartCleanupListForm;
using Candidate = SmartCleanupListCandidate;
using platform::Text;

namespace {

// How many words directly before the first marker are searched for a header cue.
constexpr std::size_t headerCueWords = 4;
// Length required of a chain with one starting marker or none, where the other items are bare
// ordinals.
constexpr std::size_t minimumWithoutStarters = 3;

// x may follow y: the next number, not before y's end, and y's item text has content.
bool joins(const Candidate& y, const Candidate& x, std::u16string_view text) {
    // In "first point, second point" only a comma and a space lie between the markers, so the two
    // do not join.
    return x.number == y.number + 1 && x.range.location >= y.range.end() &&
           SmartCleanupListSequenceParser::hasContent(
               text.substr(y.range.end(), x.range.location - y.range.end()));
}

// The last item ends before the end of the text and something with content follows it.
bool endsWithItemText(const std::vector<Candidate>& chain, std::u16string_view text) {
    std::size_t end = chain.back().range.end();
    return end < text.size() && SmartCleanupListSequenceParser::hasContent(text.substr(end));
}

template <class Predicate> bool all(const std::vector<Candidate>& chain, Predicate predicate) {
    return std::all_of(chain.begin(), chain.end(), predicate);
}

bool acceptsByFirstForm(const std::vector<Candidate>& chain, std::u16string_view text) {
    const Candidate& first = chain.front();
    switch (first.form) {
    case Form::markerThenNumber:
        return true;
    case Form::standaloneNumeric:
        // Digits with a dot are weak evidence, so the list must begin at 1. It then needs a header
        // cue, or three items with a boundary before the first and a delimiter after each.
        return first.number == 1 &&
               (SmartCleanupListSequenceParser::hasHeaderCue(first, text) ||
                (chain.size() >= 3 && first.hasLeadingBoundary &&
                 all(chain, [](const Candidate& c) { return c.hasFollowingDelimiter; })));
    default:
        // Reached for discourse and ordinal-with-marker openings. A chain of discourse words alone
        // needs a boundary before each; a mixed one needs a header cue or a delimiter after every
        // marker that can start a list, while its bare ordinals are not tested.
        if (all(chain, [](const Candidate& c) { return c.form == Form::discourseOrdinal; })) {
            return all(chain, [](const Candidate& c) { return c.hasLeadingBoundary; });
        }
        return SmartCleanupListSequenceParser::hasHeaderCue(first, text) ||
               all(SmartCleanupListSequenceParser::startingCandidates(chain),
                   [](const Candidate& c) { return c.hasFollowingDelimiter; });
    }
}

// A chain opened by a marker that can start a list. Returns whether it was accepted.
bool acceptsStartedChain(const std::vector<Candidate>& chain, std::u16string_view text) {
    // With a single starting marker the rest are bare ordinals, which takes three items and a
    // header cue: "first point" plus a bare "second" is refused. A chain of one marker fails here
    // too.
    if (SmartCleanupListSequenceParser::startingCandidates(chain).size() == 1 &&
        !(chain.size() >= minimumWithoutStarters &&
          SmartCleanupListSequenceParser::hasHeaderCue(chain.front(), text))) {
        return false;
    }
    return chain.size() >= 2 && endsWithItemText(chain, text) && acceptsByFirstForm(chain, text);
}

bool acceptsBareChain(const std::vector<Candidate>& chain, std::u16string_view text) {
    // No marker here could open a list by itself, so length is required on top of a cue or of
    // delimiters throughout.
    return chain.size() >= minimumWithoutStarters && endsWithItemText(chain, text) &&
           (SmartCleanupListSequenceParser::hasHeaderCue(chain.front(), text) ||
            all(chain, [](const Candidate& c) { return c.hasFollowingDelimiter; }));
}

} // namespace

std::vector<SmartCleanupListSequence>
SmartCleanupListSequenceParser::parse(const std::vector<Candidate>& candidates,
                                      std::u16string_view text) const {
    std::vector<SmartCleanupListSequence> sequences;
    std::size_t i = 0;
    while (i < candidates.size()) {
        const Candidate& c = candidates[i];
        const bool started = canStartSequence(c.form);
        std::vector<Candidate> chain{c};
        std::size_t next = i + 1;
        for (; next < candidates.size(); ++next) {
            const Candidate& x = candidates[next];
            // A started chain takes every form, but an ordinal with marker only at a boundary; an
            // unstarted chain takes bare ordinals only.
            bool fits = started ? (x.form != Form::ordinalThenMarker || x.hasLeadingBoundary)
                                : x.form == Form::bareOrdinalContinuation;
            if (!fits || !joins(chain.back(), x, text)) {
                // The first misfit ends the chain instead of being skipped, so the numbers 1, 2,
                // 2, 3 give a chain of 1 and 2.
                break;
            }
            chain.push_back(x);
        }
        if (started ? acceptsStartedChain(chain, text) : acceptsBareChain(chain, text)) {
            sequences.push_back({std::move(chain)});
            // Continues behind the whole chain, so no marker ends up in two lists.
            i = next;
        } else {
            // A refused chain gives up only its first marker. After a bare "first", the markers
            // "point 2" and "point 3" can still form a list that begins at 2.
            ++i;
        }
    }
    return sequences;
}

bool SmartCleanupListSequenceParser::hasContent(std::u16string_view text) {
    // Whole code points, so that a letter stored as a surrogate pair is recognised.
    auto points = Text::codePoints(text);
    return std::any_of(points.begin(), points.end(),
                       [](char32_t c) { return Text::isLetter(c) || Text::isNumber(c); });
}

bool SmartCleanupListSequenceParser::hasHeaderCue(const Candidate& candidate, std::u16string_view text) {
    auto words = SmartCleanupRegex::words(text.substr(0, candidate.range.location));
    // Guards the unsigned subtraction: ten words give a start at index 6, three words a start at
    // 0.
    std::size_t first = words.size() > headerCueWords ? words.size() - headerCueWords : 0;
    const auto& cues = candidate.profile->listHeaderCues;
    for (std::size_t k = first; k < words.size(); ++k) {
        // Cues are compared in their key form, so the profile's cues must be stored in that form.
        if (std::ranges::find(cues, SmartCleanupListSyntax::cueKey(words[k])) != cues.end()) {
            return true;
        }
    }
    return false;
}

std::vector<Candidate>
SmartCleanupListSequenceParser::startingCandidates(const std::vector<Candidate>& candidates) {
    std::vector<Candidate> starters;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(starters),
                 [](const Candidate& c) { return canStartSequence(c.form); });
    return starters;
}

} // namespace marlet
