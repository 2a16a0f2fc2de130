/*
 * Finds list item markers by running expressions over the text: the spoken forms and bare ordinals
 * once per profile, then digits with a dot or bracket once for all profiles. Each match whose
 * number reads becomes a candidate, tagged with whether a boundary precedes it and a delimiter
 * follows it. The same words can match several forms or profiles, so overlapping candidates are
 * thinned out at the end. The priority and the skill belonging to each form are also set here.
 */
#include "dictation/cleanup/SmartCleanupListCandidateDetector.hpp"

#include "dictation/cleanup/SmartCleanupListSyntax.hpp"
#include "dictation/cleanup/SmartCleanupRegex.hpp"

#include <algorithm>

namespace marlet {

using Form = SmartCleanupListForm;
using platform::RegexOptions;
using platform::Text;

// Only the order of these numbers counts. They are compared between candidates that start at the
// same position, so "second point" is kept as ordinal with marker rather than as a bare ordinal.
int detectionPriority(SmartCleanupListForm form) {
    switch (form) {
    case Form::ordinalThenMarker:
        return 5;
    case Form::markerThenNumber:
        return 4;
    case Form::standaloneNumeric:
        return 3;
    case Form::discourseOrdinal:
        return 2;
    case Form::bareOrdinalContinuation:
        return 1;
    }
    return 0;
}

const SmartCleanupSkillID& skillID(SmartCleanupListForm form) {
    switch (form) {
    case Form::markerThenNumber:
        return SmartCleanupSkillID::markerNumber;
    case Form::ordinalThenMarker:
        return SmartCleanupSkillID::ordinalMarker;
    case Form::discourseOrdinal:
        return SmartCleanupSkillID::discourse;
    case Form::bareOrdinalContinuation:
        return SmartCleanupSkillID::bareContinuation;
    case Form::standaloneNumeric:
        return SmartCleanupSkillID::numericMarker;
    }
    return SmartCleanupSkillID::markerNumber;
}

namespace {

// A match may not touch a letter, digit or underscore on either side.
std::string wrapped(const std::string& body) {
    // The body lands inside one capturing group, and callers use that: a body of the form A, then
    // ")\s+(", then B closes the group and opens another, which makes A group 1 and B group 2. The
    // fragments must therefore bring no capturing groups of their own, or the group numbers read
    // below would shift.
    return R"((?<![\p{L}\p{N}_])()" + body + R"()(?![\p{L}\p{N}_]))";
}

// Appends to a vector owned by the caller and keeps only a view of the text, so both must outlive
// the collector.
class Collector {
public:
    Collector(std::u16string_view text, std::vector<SmartCleanupListCandidate>& into)
        : text_(text), into_(into) {}

    // One candidate per match whose number reads.
    template <class Read>
    void scan(const std::string& pattern, Form form, const SmartCleanupProfile& profile, Read read) {
        auto expression = SmartCleanupRegex::compile(pattern, RegexOptions::caseInsensitive);
        for (const auto& match : expression.matches(text_)) {
            if (auto number = read(match)) {
                add(match.range(), *number, profile, form);
            }
        }
    }

    void add(platform::Utf16Range range, std::int64_t number, const SmartCleanupProfile& profile, Form form) {
        // Both flags are worked out from the ends of the given range. For a numeric marker the
        // range holds the digits alone, so the delimiter check begins right behind them.
        into_.push_back({range, number, profile, form,
                         SmartCleanupListSyntax::hasLeadingBoundary(range.location, text_),
                         SmartCleanupListSyntax::hasFollowingDelimiter(range.end(), text_)});
    }

private:
    std::u16string_view text_;
    std::vector<SmartCleanupListCandidate>& into_;
};

void detectSpokenForms(Collector& collect, const SmartCleanupProfile& profile,
                       const SmartCleanupSkillSet& skills) {
    const std::string markers = SmartCleanupRegex::alternation(profile->listMarkers);
    const std::string listWords = SmartCleanupRegex::prefixTree(wordsOf(profile->listNumbers));
    // Without list words the alternation would end in an empty branch and match a marker with no
    // number, hence digits alone in that case.
    const std::string number = listWords.empty() ? R"(\d+)" : R"((?:\d+|)" + listWords + ")";
    const std::string ordinals = SmartCleanupRegex::prefixTree(wordsOf(profile->listOrdinalNumbers));
    const std::string discourse = SmartCleanupRegex::prefixTree(wordsOf(profile->listDiscourseNumbers));
    auto enabled = [&](Form form) { return skills.contains(skillID(form)); };

    // An empty marker list has to be skipped, because the pattern would then match on the spaces
    // and the number alone.
    if (enabled(Form::markerThenNumber) && !markers.empty()) {
        collect.scan(wrapped(markers + R"()\s+()" + number), Form::markerThenNumber, profile,
                     [&](const platform::RegexMatch& m) -> std::optional<std::int64_t> {
                         // The count includes the whole match as range 0, so three ranges are
                         // needed before group 2 may be read.
                         if (m.rangeCount() < 3 || !m.range(2).found()) {
                             return std::nullopt;
                         }
                         // Digits too long for 64 bits give no number here, and the match is then
                         // dropped.
                         return profile->numberValue(m.text(2), true);
                     });
    }
    if (enabled(Form::ordinalThenMarker) && !ordinals.empty() && !markers.empty()) {
        // The value comes from group 1, the ordinal; the marker word in group 2 is only required
        // to be there.
        collect.scan(
            wrapped(ordinals + R"()\s+()" + markers), Form::ordinalThenMarker, profile,
            [&](const platform::RegexMatch& m) { return lookUp(profile->listOrdinalNumbers, m.text(1)); });
    }
    if (enabled(Form::discourseOrdinal) && !discourse.empty()) {
        collect.scan(wrapped(discourse), Form::discourseOrdinal, profile, [&](const platform::RegexMatch& m) {
            return lookUp(profile->listDiscourseNumbers, m.text(1));
        });
    }
}

void detectBareOrdinals(std::vector<SmartCleanupListCandidate>& into, std::u16string_view text,
                        const SmartCleanupProfile& profile) {
    const std::string ordinals = SmartCleanupRegex::prefixTree(wordsOf(profile->listOrdinalNumbers));
    if (ordinals.empty()) {
        return;
    }
    // Collected apart from the shared vector so that the boundary filter below touches bare
    // ordinals only.
    std::vector<SmartCleanupListCandidate> found;
    Collector collect(text, found);
    collect.scan(
        wrapped(ordinals), Form::bareOrdinalContinuation, profile,
        [&](const platform::RegexMatch& m) { return lookUp(profile->listOrdinalNumbers, m.text(1)); });
    // An ordinal inside a clause ("это первый раз") is no marker.
    for (auto& candidate : found) {
        if (candidate.hasLeadingBoundary) {
            into.push_back(std::move(candidate));
        }
    }
}

// The profile whose header cues occur most often among the words; the earlier one on a tie.
SmartCleanupProfile numericProfile(std::u16string_view text, const SmartCleanupProfiles& profiles) {
    std::vector<std::string> words;
    for (const auto& word : SmartCleanupRegex::words(text)) {
        words.push_back(SmartCleanupListSyntax::cueKey(word));
    }
    SmartCleanupProfile best;
    // Starting below zero lets the first profile win even when no cue is present, so the result is
    // null only for an empty profile list or a null first choice.
    long bestCount = -1;
    for (const auto& profile : profiles) {
        // Counts the cues of the profile that are present among the words; a cue spoken three
        // times still adds one.
        long count = std::count_if(
            profile->listHeaderCues.begin(), profile->listHeaderCues.end(),
            [&](const std::string& cue) { return std::ranges::find(words, cue) != words.end(); });
        // Strictly greater, so that a later profile with the same count does not displace an
        // earlier one.
        if (count > bestCount) {
            best = profile;
            bestCount = count;
        }
    }
    return best;
}

void detectNumericMarkers(Collector& collect, std::u16string_view text,
                          const SmartCleanupProfiles& profiles) {
    // One or two digits, then a dot or bracket followed by either spaces and more text or a letter
    // directly. "2. Restart" and "2)restart" match; "3.5" does not, as a digit follows the dot,
    // nor does "2024.", as no one or two of its digits stand free of the others and before the
    // dot. A number at the very end of the text has no item and is passed over.
    auto expression = SmartCleanupRegex::compile(R"((?<!\p{N})(\d{1,2})(?=\s*[.)](?:\s+\S|\p{L})))",
                                                 RegexOptions::caseInsensitive);
    auto matches = expression.matches(text);
    if (matches.empty()) {
        return;
    }
    // One profile serves all numeric markers of the text, since digits carry no language. It later
    // supplies the header cues and the language in the trace.
    SmartCleanupProfile profile = numericProfile(text, profiles);
    if (!profile) {
        return;
    }
    for (const auto& match : matches) {
        // Reads ASCII digits only, whereas \d in ICU also matches digits of other scripts; those
        // give no candidate.
        if (auto number = parseDecimalInteger(match.text(1))) {
            collect.add(match.range(1), *number, profile, Form::standaloneNumeric);
        }
    }
}

// Higher priority, then the longer candidate wins where candidates overlap.
std::vector<SmartCleanupListCandidate> withoutOverlaps(std::vector<SmartCleanupListCandidate> all) {
    // Position comes first, so priority and length decide only between candidates with the same
    // start, and an earlier start wins any other overlap. When all three are equal, the stable
    // sort keeps detection order, which favours the earlier profile.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        if (a.range.location != b.range.location) {
            return a.range.location < b.range.location;
        }
        if (detectionPriority(a.form) != detectionPriority(b.form)) {
            return detectionPriority(a.form) > detectionPriority(b.form);
        }
        return a.range.length > b.range.length;
    });
    std::vector<SmartCleanupListCandidate> accepted;
    for (auto& candidate : all) {
        // Candidates arrive in text order and are kept greedily, so the accepted ones stay sorted,
        // as the sequence parser needs.
        bool overlaps = std::any_of(accepted.begin(), accepted.end(),
                                    [&](const auto& kept) { return kept.range.intersects(candidate.range); });
        if (!overlaps) {
            accepted.push_back(std::move(candidate));
        }
    }
    return accepted;
}

} // namespace

std::vector<SmartCleanupListCandidate>
SmartCleanupListCandidateDetector::detect(std::u16string_view text, const SmartCleanupProfiles& profiles,
                                          const SmartCleanupSkillSet& enabledSkills) const {
    std::vector<SmartCleanupListCandidate> all;
    // The collector writes into the same vector that receives the bare ordinals below.
    Collector collect(text, all);
    for (const auto& profile : profiles) {
        detectSpokenForms(collect, profile, enabledSkills);
        if (enabledSkills.contains(skillID(Form::bareOrdinalContinuation))) {
            detectBareOrdinals(all, text, profile);
        }
    }
    if (enabledSkills.contains(skillID(Form::standaloneNumeric))) {
        detectNumericMarkers(collect, text, profiles);
    }
    return withoutOverlaps(std::move(all));
}

} // namespace marlet
