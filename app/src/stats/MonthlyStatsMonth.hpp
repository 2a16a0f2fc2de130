#pragma once

#include "platform/foundation/Json.hpp"
#include "stats/MonthlyBenefitPauseProbe.hpp"
#include "stats/MonthlySavedBenefitLedger.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The numbers of one calendar month: what was dictated, corrected and typed, the samples the typing
// speed and the saved time are estimated from, and the saved-time ledger. The first fifteen fields
// are always present; the others may be absent, which is not the same as zero. The derived values
// are computed from the fields on every read.
struct MonthlyStatsMonth {
    // The voice part of the time saved by the month's dictation that is already counted.
    struct CountedVoiceBenefit {
        std::int64_t characters = 0;
        double manualSeconds = 0; // typing them by hand: saved plus voice
        double voiceSeconds = 0;
        double savedSeconds = 0;
        bool operator==(const CountedVoiceBenefit&) const = default;
    };

    // Where the typing speed since the month's pause probe, or over the whole month, starts.
    enum class BenefitWindow { sinceProbe, wholeMonth };

    std::int64_t dictations = 0;
    std::int64_t dictatedWords = 0;
    std::int64_t dictatedCharacters = 0;
    double dictationSeconds = 0;
    std::int64_t longestDictationCharacters = 0;
    // Counted before the scored corrections existed; read, never increased.
    std::int64_t punctuationCorrections = 0;
    std::int64_t caseCorrections = 0;
    std::int64_t typoCorrections = 0;
    std::int64_t avoidedManualCorrections = 0;
    std::int64_t layoutCorrections = 0;
    std::int64_t quickActions = 0;
    std::int64_t quickReplies = 0;
    double meetingSeconds = 0;
    std::map<std::int64_t, std::int64_t> typingGapHistogram; // gap in ms, a multiple of 25 -> count
    std::vector<std::int64_t> activeDays;                    // days with a dictation, ascending
    // Typing samples; the "Test" set receives the same amounts.
    std::optional<std::int64_t> measuredTypingCharacters;
    std::optional<std::int64_t> measuredEditingEvents;
    std::optional<std::int64_t> measuredEditingBursts;
    std::optional<double> measuredEditingSeconds;
    std::optional<std::int64_t> measuredCorrectionActions;
    std::optional<std::int64_t> measuredTestTypingCharacters;
    std::optional<std::int64_t> measuredTestEditingEvents;
    std::optional<std::int64_t> measuredTestEditingBursts;
    std::optional<double> measuredTestEditingSeconds;
    std::optional<std::int64_t> measuredTestCorrectionActions;
    std::optional<std::int64_t> measuredPunctuationCorrections;
    std::optional<std::int64_t> measuredCaseCorrections;
    std::optional<std::int64_t> measuredTypoCorrections;
    // Dictations recorded with their speech-work seconds.
    std::optional<std::int64_t> measuredDictatedCharacters;
    std::optional<double> measuredDictationAudioSeconds;
    std::optional<double> measuredSpeechWorkSeconds;
    std::optional<double> measuredProcessingSeconds;
    // Saved-time samples of typing.
    std::optional<std::int64_t> measuredBenefitTypingCharacters;
    std::optional<std::int64_t> measuredBenefitEditingEvents;
    std::optional<std::int64_t> measuredBenefitUntimedStarts;
    std::optional<double> measuredBenefitEditingSeconds;
    std::optional<std::int64_t> measuredBenefitCorrectionActions;
    std::optional<MonthlyBenefitPauseProbe> benefitPauseProbe;
    std::optional<std::int64_t> benefitFirstObservedDay;
    std::optional<std::int64_t> benefitLastObservedDay;
    // The same amounts as the measured dictations; the formula reads these.
    std::optional<std::int64_t> measuredCappedDictatedCharacters;
    std::optional<double> measuredCappedDictationAudioSeconds;
    std::optional<double> measuredCappedSpeechWorkSeconds;
    std::optional<double> measuredCappedProcessingSeconds;
    std::optional<MonthlySavedBenefitLedger> savedBenefitLedger;

    // Fails with the key of the first member that does not decode.
    static std::expected<MonthlyStatsMonth, std::string> decode(const platform::Json& json);
    platform::Json encode() const;
    bool operator==(const MonthlyStatsMonth&) const = default;

    // Typing speeds in characters per minute; none when the month's data do not allow one.
    std::int64_t typingGapSampleCount() const;
    std::optional<std::int64_t> gapTypingSpeed() const;
    std::optional<std::int64_t> testTypingSpeed() const;
    std::optional<std::int64_t> benefitTypingSpeed(BenefitWindow window, std::int64_t gapSpeed) const;
    std::optional<std::int64_t> shownTypingSpeed() const;
    std::optional<std::int64_t> effectiveTypingSpeed() const;

    // Voice.
    double voiceCostSeconds() const;
    std::optional<double> voiceSavedSeconds() const;
    static double perMinute(std::int64_t count, double seconds);
    std::optional<CountedVoiceBenefit> countedVoiceBenefit() const;

    // Corrections, layout and the total.
    std::int64_t correctionCount() const;
    double correctionSavedSeconds() const;
    double layoutSavedSeconds() const;
    std::optional<double> totalSavedSeconds() const;

    // Voice pace, typing share and projection.
    std::optional<std::int64_t> voiceCharactersPerMinute() const;
    std::optional<double> voiceSecondsPerCharacter() const;
    std::optional<double> voiceSpeedup() const;
    std::optional<double> voiceSpeedup(std::int64_t typingSpeed) const;
    std::int64_t netTypedCharacters() const;
    std::optional<double> dictatedShare() const;
    std::optional<std::int64_t> observedDays() const;
    std::optional<double> projectedExtraSeconds() const;
};

} // namespace marlet
