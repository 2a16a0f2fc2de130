#include "stats/MonthlySavedBenefitLedger.hpp"

#include "stats/MonthlyBenefitFormula.hpp"
#include "stats/StatsJson.hpp"

namespace marlet {
namespace {

template <class Ledger, class Visitor> void ledgerFields(Ledger& ledger, Visitor& visit) {
    visit("migratedVoiceSeconds", ledger.migratedVoiceSeconds);
    visit("migratedCorrectionSeconds", ledger.migratedCorrectionSeconds);
    visit("migratedLayoutSeconds", ledger.migratedLayoutSeconds);
    visit("voiceSecondsByDay", ledger.voiceSecondsByDay);
    visit("correctionSecondsByDay", ledger.correctionSecondsByDay);
    visit("layoutSecondsByDay", ledger.layoutSecondsByDay);
    visit("pendingVoiceByDay", ledger.pendingVoiceByDay);
}

template <class Pending, class Visitor> void pendingFields(Pending& pending, Visitor& visit) {
    visit("characters", pending.characters);
    visit("voiceSeconds", pending.voiceSeconds);
}

} // namespace

double MonthlySavedBenefitLedger::voiceTotal() const {
    return migratedVoiceSeconds + MonthlyBenefitFormula::sumOfValues(voiceSecondsByDay);
}

double MonthlySavedBenefitLedger::correctionTotal() const {
    return migratedCorrectionSeconds + MonthlyBenefitFormula::sumOfValues(correctionSecondsByDay);
}

double MonthlySavedBenefitLedger::layoutTotal() const {
    return migratedLayoutSeconds + MonthlyBenefitFormula::sumOfValues(layoutSecondsByDay);
}

std::expected<MonthlySavedBenefitLedger, std::string>
MonthlySavedBenefitLedger::decode(const platform::Json& json) {
    return StatsJson::decodeFields<MonthlySavedBenefitLedger>(
        json, [](auto& ledger, auto& visit) { ledgerFields(ledger, visit); });
}

platform::Json MonthlySavedBenefitLedger::encode() const {
    return StatsJson::encodeFields(*this, [](const auto& ledger, auto& visit) { ledgerFields(ledger, visit); });
}

std::expected<MonthlySavedBenefitLedger::PendingVoiceBenefit, std::string>
MonthlySavedBenefitLedger::PendingVoiceBenefit::decode(const platform::Json& json) {
    return StatsJson::decodeFields<PendingVoiceBenefit>(
        json, [](auto& pending, auto& visit) { pendingFields(pending, visit); });
}

platform::Json MonthlySavedBenefitLedger::PendingVoiceBenefit::encode() const {
    return StatsJson::encodeFields(*this,
                                   [](const auto& pending, auto& visit) { pendingFields(pending, visit); });
}

} // namespace marlet
