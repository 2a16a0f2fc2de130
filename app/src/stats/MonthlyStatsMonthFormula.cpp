// The derived values of a month: typing speeds, the time saved by voice, corrections and layout
// fixes, the voice pace, the dictated share and the projection.
#include "stats/MonthlyBenefitFormula.hpp"
#include "stats/MonthlyStatsMonth.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

// Below this many gap samples gapTypingSpeed gives none, and with it testTypingSpeed and
// effectiveTypingSpeed, which both start from the gap speed.
constexpr std::int64_t gapSamplesNeeded = 50;
// These three minimums gate testTypingSpeed and benefitTypingSpeed alike: a count one short gives
// no speed rather than a shaky one.
constexpr std::int64_t typedCharactersNeeded = 100;
constexpr std::int64_t netCharactersNeeded = 50;
constexpr std::int64_t timedEventsNeeded = 50;

std::int64_t orZero(const std::optional<std::int64_t>& value) {
    return value.value_or(0);
}

double orZero(const std::optional<double>& value) {
    return value.value_or(0);
}

// Seconds not below 0, absent as 0.
double nonNegative(const std::optional<double>& value) {
    return std::max(orZero(value), 0.0);
}

// A speed rounded to the nearest whole number, halves away from zero; none when it does not fit.
std::optional<std::int64_t> roundedSpeed(double value) {
    // Kept just under the largest 64-bit integer, about 9.22e18, because llround has no defined
    // result for a value outside its range.
    constexpr double limit = 9.2e18;
    if (!std::isfinite(value) || std::fabs(value) >= limit) {
        return std::nullopt;
    }
    return std::llround(value);
}

// One typical key interval per burst start: what the timed seconds do not hold.
double startSeconds(std::int64_t starts, std::int64_t gapSpeed) {
    // The gap speed must be at least 1, which both callers check first. Five starts at 300
    // characters a minute add 5 * 60 / 300 = 1 second.
    return static_cast<double>(starts) * 60.0 / static_cast<double>(gapSpeed);
}

} // namespace

std::int64_t MonthlyStatsMonth::typingGapSampleCount() const {
    std::int64_t count = 0;
    for (const auto& [gap, samples] : typingGapHistogram) {
        count += samples;
    }
    return count;
}

// The pace of uninterrupted typing, from the lower median typing gap.
std::optional<std::int64_t> MonthlyStatsMonth::gapTypingSpeed() const {
    std::int64_t samples = typingGapSampleCount();
    if (samples < gapSamplesNeeded) {
        return std::nullopt;
    }
    // Index of the lower median, counted from 0: 50 samples give 24, so the 25th sample decides.
    // The walk below needs the histogram to yield its gaps in ascending order.
    std::int64_t half = (samples - 1) / 2;
    std::int64_t running = 0;
    for (const auto& [gap, count] : typingGapHistogram) {
        running += count;
        // A median gap of 0 would divide by zero, so the walk goes on to the next gap of at least
        // 1. Gaps are in milliseconds: 200 gives 300 characters a minute.
        if (running > half && gap >= 1) {
            return roundedSpeed(60000.0 / static_cast<double>(gap));
        }
    }
    return std::nullopt;
}

// Net characters over the timed seconds plus one key interval per burst. With 300 characters, 20
// corrections, 320 events, 20 bursts, 60 seconds and a gap speed of 300, net is 280, the bursts
// add 4 seconds, and 280 / 64 * 60 = 262.5 rounds to 263.
std::optional<std::int64_t> MonthlyStatsMonth::testTypingSpeed() const {
    auto gapSpeed = gapTypingSpeed();
    if (!gapSpeed || *gapSpeed < 1 || !measuredTestEditingSeconds) {
        return std::nullopt;
    }
    std::int64_t characters = orZero(measuredTestTypingCharacters);
    // Corrections are capped at the characters, so net does not drop below 0.
    std::int64_t net = characters - std::min(orZero(measuredTestCorrectionActions), characters);
    std::int64_t events = orZero(measuredTestEditingEvents);
    std::int64_t bursts = std::min(orZero(measuredTestEditingBursts), events);
    std::int64_t timed = events - bursts;
    double seconds = *measuredTestEditingSeconds;
    // Written as a negation so that a NaN duration is refused as well as 0 and negative ones.
    if (characters < typedCharactersNeeded || net < netCharactersNeeded || events < characters ||
        timed < timedEventsNeeded || !(seconds > 0)) {
        return std::nullopt;
    }
    return roundedSpeed(static_cast<double>(net) / (seconds + startSeconds(bursts, *gapSpeed)) * 60.0);
}

// Works like testTypingSpeed on the month's benefit counters. The window since the probe first
// subtracts the counter values stored in the probe; the whole month subtracts a
// default-constructed one. Long pauses come from the probe in both windows, when there is one.
std::optional<std::int64_t> MonthlyStatsMonth::benefitTypingSpeed(BenefitWindow window,
                                                                  std::int64_t gapSpeed) const {
    if ((window == BenefitWindow::sinceProbe && !benefitPauseProbe) || gapSpeed < 1) {
        return std::nullopt;
    }
    MonthlyBenefitPauseProbe base;
    if (window == BenefitWindow::sinceProbe) {
        base = *benefitPauseProbe;
    }
    std::int64_t longPauses = benefitPauseProbe ? benefitPauseProbe->longPauseCount() : 0;
    std::int64_t typed = orZero(measuredBenefitTypingCharacters) - base.baseTypingCharacters;
    // Counters below their base make typed negative. The clamp below needs an upper bound of at
    // least 0, since std::clamp is undefined when its bounds are reversed.
    std::int64_t counted = std::max<std::int64_t>(typed, 0);
    std::int64_t corrections = std::clamp<std::int64_t>(
        orZero(measuredBenefitCorrectionActions) - base.baseCorrectionActions, 0, counted);
    std::int64_t net = counted - corrections;
    std::int64_t events =
        std::max<std::int64_t>(orZero(measuredBenefitEditingEvents) - base.baseEditingEvents, 0);
    // Each long pause counts as one more start, because its seconds are taken out below and its
    // key interval has to be put back. The cap at events keeps timed from going negative.
    std::int64_t starts = std::min(
        std::max<std::int64_t>(orZero(measuredBenefitUntimedStarts) - base.baseUntimedStarts, 0) + longPauses,
        events);
    std::int64_t timed = events - starts;
    if (typed < typedCharactersNeeded || net < netCharactersNeeded || typed > events ||
        timed < timedEventsNeeded) {
        return std::nullopt;
    }
    double seconds = orZero(measuredBenefitEditingSeconds) - base.baseEditingSeconds -
                     MonthlyBenefitFormula::pauseSeconds * static_cast<double>(longPauses);
    // Checked before the start seconds are added; otherwise they could lift a measured time of 0
    // or less into a plausible speed.
    if (!(seconds > 0)) {
        return std::nullopt;
    }
    seconds += startSeconds(starts, gapSpeed);
    if (!(seconds > 0)) {
        return std::nullopt;
    }
    return roundedSpeed(static_cast<double>(net) / seconds * 60.0);
}

// Leaves the benefit windows out, so this speed can differ from the one effectiveTypingSpeed uses
// for pricing.
std::optional<std::int64_t> MonthlyStatsMonth::shownTypingSpeed() const {
    auto test = testTypingSpeed();
    return test ? test : gapTypingSpeed();
}

// The speed that prices dictation.
std::optional<std::int64_t> MonthlyStatsMonth::effectiveTypingSpeed() const {
    auto gapSpeed = gapTypingSpeed();
    if (!gapSpeed) {
        return std::nullopt;
    }
    // The order is the preference: since the probe, then the whole month, then the typing test,
    // then the bare gap speed. A window without a probe or with too little typing gives none and
    // falls through to the next.
    for (auto window : {BenefitWindow::sinceProbe, BenefitWindow::wholeMonth}) {
        if (auto speed = benefitTypingSpeed(window, *gapSpeed)) {
            return speed;
        }
    }
    auto test = testTypingSpeed();
    return test ? test : gapSpeed;
}

// Dictation seconds the capped measurement does not cover, plus its speech work and processing.
double MonthlyStatsMonth::voiceCostSeconds() const {
    // The measured audio is capped at the dictation time, so it cannot make the rest negative.
    // With 100 seconds dictated, 80 of them measured, 60 of speech work and 10 of processing, the
    // cost is 20 + 60 + 10 = 90.
    double raw = std::max(
        dictationSeconds - std::min(orZero(measuredCappedDictationAudioSeconds), dictationSeconds), 0.0);
    return raw + nonNegative(measuredCappedSpeechWorkSeconds) + nonNegative(measuredCappedProcessingSeconds);
}

std::optional<double> MonthlyStatsMonth::voiceSavedSeconds() const {
    // A ledger, once present, replaces the formula entirely, even when nothing was dictated.
    if (savedBenefitLedger) {
        return savedBenefitLedger->voiceTotal();
    }
    // No dictation is a known saving of 0, whereas a missing typing speed below is an unknown one.
    if (dictatedCharacters == 0) {
        return 0.0;
    }
    auto speed = effectiveTypingSpeed();
    if (!speed || *speed < 1) {
        return std::nullopt;
    }
    // 1200 characters at 300 a minute would take 240 seconds to type; a voice cost of 90 leaves
    // 150 saved. Voice slower than typing counts as 0, not as a loss.
    return std::max(static_cast<double>(dictatedCharacters) / static_cast<double>(*speed) * 60.0 -
                        voiceCostSeconds(),
                    0.0);
}

// The caller must rule out 0 seconds; the division is not guarded here.
double MonthlyStatsMonth::perMinute(std::int64_t count, double seconds) {
    return static_cast<double>(count) / seconds * 60.0;
}

// What the ledger keeps pending is not counted yet.
std::optional<MonthlyStatsMonth::CountedVoiceBenefit> MonthlyStatsMonth::countedVoiceBenefit() const {
    std::optional<double> counted = voiceSavedSeconds();
    if (!counted) {
        return std::nullopt;
    }
    double saved = *counted;
    MonthlySavedBenefitLedger::PendingVoiceBenefit pending;
    if (savedBenefitLedger) {
        pending = savedBenefitLedger->pendingTotal();
    }
    // Pending characters and voice seconds come off together, so that both describe the same
    // dictation. The saved seconds stay as voiceSavedSeconds gave them.
    std::int64_t characters = dictatedCharacters - pending.characters;
    double voice = std::max(voiceCostSeconds() - pending.voiceSeconds, 0.0);
    if (characters < 1 || !(saved + voice > 0)) {
        return std::nullopt;
    }
    // Saved plus voice seconds is the typing time replaced: 150 + 90 = 240. Where the saving was
    // floored at 0, it equals the voice time.
    return CountedVoiceBenefit{characters, saved + voice, voice, saved};
}

std::int64_t MonthlyStatsMonth::correctionCount() const {
    return (punctuationCorrections + orZero(measuredPunctuationCorrections)) +
           (caseCorrections + orZero(measuredCaseCorrections)) +
           (typoCorrections + orZero(measuredTypoCorrections));
}

double MonthlyStatsMonth::correctionSavedSeconds() const {
    return savedBenefitLedger
               ? savedBenefitLedger->correctionTotal()
               : static_cast<double>(correctionCount()) * MonthlyBenefitFormula::secondsPerTextCorrection;
}

double MonthlyStatsMonth::layoutSavedSeconds() const {
    return savedBenefitLedger
               ? savedBenefitLedger->layoutTotal()
               : static_cast<double>(layoutCorrections) * MonthlyBenefitFormula::secondsPerLayoutCorrection;
}

// An unknown voice saving does not hide the edits: they are then the total, and only without them
// is there none.
std::optional<double> MonthlyStatsMonth::totalSavedSeconds() const {
    double edits = correctionSavedSeconds() + layoutSavedSeconds();
    if (auto voice = voiceSavedSeconds()) {
        return edits + *voice;
    }
    return edits > 0 ? std::optional(edits) : std::nullopt;
}

// Speech work only; processing is not part of the pace.
std::optional<std::int64_t> MonthlyStatsMonth::voiceCharactersPerMinute() const {
    if (!measuredCappedSpeechWorkSeconds) {
        return std::nullopt;
    }
    std::int64_t characters = orZero(measuredCappedDictatedCharacters);
    double work = *measuredCappedSpeechWorkSeconds;
    if (characters < 1 || !(work > 0)) {
        return std::nullopt;
    }
    return roundedSpeed(static_cast<double>(characters) / work * 60.0);
}

std::optional<double> MonthlyStatsMonth::voiceSecondsPerCharacter() const {
    std::int64_t characters = orZero(measuredCappedDictatedCharacters);
    // Processing counts here, unlike in voiceCharactersPerMinute. 600 characters with 60 seconds
    // of work and 15 of processing cost 0.125 seconds each, though the pace shown is 600 a minute.
    double seconds =
        nonNegative(measuredCappedSpeechWorkSeconds) + nonNegative(measuredCappedProcessingSeconds);
    if (characters < 1 || !(seconds > 0)) {
        return std::nullopt;
    }
    return seconds / static_cast<double>(characters);
}

std::optional<double> MonthlyStatsMonth::voiceSpeedup() const {
    auto speed = effectiveTypingSpeed();
    return speed ? voiceSpeedup(*speed) : std::nullopt;
}

// Voice characters per minute, processing included, over typing characters per minute.
std::optional<double> MonthlyStatsMonth::voiceSpeedup(std::int64_t typingSpeed) const {
    if (typingSpeed <= 0) {
        return std::nullopt;
    }
    auto perCharacter = voiceSecondsPerCharacter();
    if (!perCharacter || !(*perCharacter > 0)) {
        return std::nullopt;
    }
    // At 0.125 seconds a character voice makes 480 a minute; over a typing speed of 240 that is a
    // speedup of 2.
    return (60.0 / *perCharacter) / static_cast<double>(typingSpeed);
}

std::int64_t MonthlyStatsMonth::netTypedCharacters() const {
    std::int64_t typed = orZero(measuredBenefitTypingCharacters);
    return std::max<std::int64_t>(typed - std::min(orZero(measuredBenefitCorrectionActions), typed), 0);
}

// A fraction from 0 to 1, with corrected characters left out of the typed side: 300 dictated
// beside 900 net typed gives 0.25.
std::optional<double> MonthlyStatsMonth::dictatedShare() const {
    std::int64_t dictated = std::max<std::int64_t>(orZero(measuredCappedDictatedCharacters), 0);
    std::int64_t all = dictated + netTypedCharacters();
    if (all < 1) {
        return std::nullopt;
    }
    return static_cast<double>(dictated) / static_cast<double>(all);
}

std::optional<std::int64_t> MonthlyStatsMonth::observedDays() const {
    std::optional<std::int64_t> first = benefitFirstObservedDay;
    std::optional<std::int64_t> last = benefitLastObservedDay;
    if (!activeDays.empty()) {
        auto [smallest, largest] = std::minmax_element(activeDays.begin(), activeDays.end());
        // The stored days win; the active days fill in only an end that is missing.
        first = first ? first : *smallest;
        last = last ? last : *largest;
    }
    if (!first || !last || *first < 1 || *last < *first) {
        return std::nullopt;
    }
    // Both ends count: day 3 through day 12 is 10 days.
    return *last - *first + 1;
}

// What a month would save on top if a quarter of the typing moved to voice.
std::optional<double> MonthlyStatsMonth::projectedExtraSeconds() const {
    auto days = observedDays();
    std::int64_t net = netTypedCharacters();
    auto speed = effectiveTypingSpeed();
    auto perCharacter = voiceSecondsPerCharacter();
    if (!days || *days < 1 || net < 1 || !speed || *speed < 1 || !perCharacter) {
        return std::nullopt;
    }
    // At 300 characters a minute typing costs 0.2 seconds each, so voice at 0.125 saves 0.075. For
    // 8000 net characters a quarter moved saves 150 seconds; over 10 observed days that is 15 a
    // day, then scaled to the projection's days. Slower voice projects 0, not none.
    double savingPerCharacter = std::max(60.0 / static_cast<double>(*speed) - *perCharacter, 0.0);
    return static_cast<double>(net) * MonthlyBenefitFormula::voiceShareOfTyping * savingPerCharacter /
           static_cast<double>(*days) * MonthlyBenefitFormula::projectionDays;
}

} // namespace marlet
