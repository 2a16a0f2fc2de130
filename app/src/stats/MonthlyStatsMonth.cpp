#include "stats/MonthlyStatsMonth.hpp"

#include "stats/StatsJson.hpp"

namespace marlet {
namespace {

// Every field under its key, in declaration order.
template <class Month, class Visitor> void monthFields(Month& month, Visitor& visit) {
    visit("dictations", month.dictations);
    visit("dictatedWords", month.dictatedWords);
    visit("dictatedCharacters", month.dictatedCharacters);
    visit("dictationSeconds", month.dictationSeconds);
    visit("longestDictationCharacters", month.longestDictationCharacters);
    visit("punctuationCorrections", month.punctuationCorrections);
    visit("caseCorrections", month.caseCorrections);
    visit("typoCorrections", month.typoCorrections);
    visit("avoidedManualCorrections", month.avoidedManualCorrections);
    visit("layoutCorrections", month.layoutCorrections);
    visit("quickActions", month.quickActions);
    visit("quickReplies", month.quickReplies);
    visit("meetingSeconds", month.meetingSeconds);
    visit("typingGapHistogram", month.typingGapHistogram);
    visit("activeDays", month.activeDays);
    visit("measuredTypingCharacters", month.measuredTypingCharacters);
    visit("measuredEditingEvents", month.measuredEditingEvents);
    visit("measuredEditingBursts", month.measuredEditingBursts);
    visit("measuredEditingSeconds", month.measuredEditingSeconds);
    visit("measuredCorrectionActions", month.measuredCorrectionActions);
    visit("measuredTestTypingCharacters", month.measuredTestTypingCharacters);
    visit("measuredTestEditingEvents", month.measuredTestEditingEvents);
    visit("measuredTestEditingBursts", month.measuredTestEditingBursts);
    visit("measuredTestEditingSeconds", month.measuredTestEditingSeconds);
    visit("measuredTestCorrectionActions", month.measuredTestCorrectionActions);
    visit("measuredPunctuationCorrections", month.measuredPunctuationCorrections);
    visit("measuredCaseCorrections", month.measuredCaseCorrections);
    visit("measuredTypoCorrections", month.measuredTypoCorrections);
    visit("measuredDictatedCharacters", month.measuredDictatedCharacters);
    visit("measuredDictationAudioSeconds", month.measuredDictationAudioSeconds);
    visit("measuredSpeechWorkSeconds", month.measuredSpeechWorkSeconds);
    visit("measuredProcessingSeconds", month.measuredProcessingSeconds);
    visit("measuredBenefitTypingCharacters", month.measuredBenefitTypingCharacters);
    visit("measuredBenefitEditingEvents", month.measuredBenefitEditingEvents);
    visit("measuredBenefitUntimedStarts", month.measuredBenefitUntimedStarts);
    visit("measuredBenefitEditingSeconds", month.measuredBenefitEditingSeconds);
    visit("measuredBenefitCorrectionActions", month.measuredBenefitCorrectionActions);
    visit("benefitPauseProbe", month.benefitPauseProbe);
    visit("benefitFirstObservedDay", month.benefitFirstObservedDay);
    visit("benefitLastObservedDay", month.benefitLastObservedDay);
    visit("measuredCappedDictatedCharacters", month.measuredCappedDictatedCharacters);
    visit("measuredCappedDictationAudioSeconds", month.measuredCappedDictationAudioSeconds);
    visit("measuredCappedSpeechWorkSeconds", month.measuredCappedSpeechWorkSeconds);
    visit("measuredCappedProcessingSeconds", month.measuredCappedProcessingSeconds);
    visit("savedBenefitLedger", month.savedBenefitLedger);
}

} // namespace

std::expected<MonthlyStatsMonth, std::string> MonthlyStatsMonth::decode(const platform::Json& json) {
    return StatsJson::decodeFields<MonthlyStatsMonth>(json,
                                                      [](auto& month, auto& visit) { monthFields(month, visit); });
}

platform::Json MonthlyStatsMonth::encode() const {
    return StatsJson::encodeFields(*this, [](const auto& month, auto& visit) { monthFields(month, visit); });
}

} // namespace marlet
