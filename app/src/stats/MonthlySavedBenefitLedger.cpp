#include "stats/MonthlySavedBenefitLedger.hpp"

#include "stats/MonthlyBenefitFormula.hpp"
#include "stats/StatsJson.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace marlet {
namespace {

using Ledger = MonthlySavedBenefitLedger;

template <class Record, class Visitor> void ledgerFields(Record& ledger, Visitor& visit) {
    visit("migratedVoiceSeconds", ledger.migratedVoiceSeconds);
    visit("migratedCorrectionSeconds", ledger.migratedCorrectionSeconds);
    visit("migratedLayoutSeconds", ledger.migratedLayoutSeconds);
    visit("voiceSecondsByDay", ledger.voiceSecondsByDay);
    visit("correctionSecondsByDay", ledger.correctionSecondsByDay);
    visit("layoutSecondsByDay", ledger.layoutSecondsByDay);
    visit("pendingVoiceByDay", ledger.pendingVoiceByDay);
}

template <class Record, class Visitor> void pendingFields(Record& pending, Visitor& visit) {
    visit("characters", pending.characters);
    visit("voiceSeconds", pending.voiceSeconds);
}

// Both amounts are storable first, so the sum neither overflows nor leaves the range.
template <class Amount> Amount sum(Amount a, Amount b) {
    return Ledger::storable(static_cast<Amount>(Ledger::storable(a) + Ledger::storable(b)));
}

template <class Amount> bool inRange(Amount amount) {
    return amount >= 0 && amount <= static_cast<Amount>(Ledger::largestAmount);
}

// The key of the first field holding what no ledger step books: an amount or a day out of range.
class RangeCheck {
public:
    template <class Amount>
    requires std::is_arithmetic_v<Amount>
    void operator()(std::string_view key, Amount amount) { require(key, inRange(amount)); }
    void operator()(std::string_view key, const std::map<std::int64_t, double>& secondsByDay) {
        require(key, std::ranges::all_of(secondsByDay, [](const auto& entry) {
                    return Ledger::isDay(entry.first) && inRange(entry.second);
                }));
    }
    // The entries' own amounts are checked when they decode.
    void operator()(std::string_view key,
                    const std::map<std::int64_t, Ledger::PendingVoiceBenefit>& pending) {
        require(key,
                std::ranges::all_of(pending, [](const auto& entry) { return Ledger::isDay(entry.first); }));
    }

    const std::optional<std::string>& failure() const { return failure_; }

private:
    void require(std::string_view key, bool holds) {
        if (!holds && !failure_) {
            failure_ = std::string(key);
        }
    }

    std::optional<std::string> failure_;
};

template <class Record, class Fields>
std::expected<Record, std::string> decodeInRange(const platform::Json& json, Fields fields) {
    auto record = StatsJson::decodeFields<Record>(json, fields);
    if (!record) {
        return record;
    }
    RangeCheck check;
    fields(std::as_const(*record), check);
    if (check.failure()) {
        return std::unexpected(*check.failure());
    }
    return record;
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

MonthlySavedBenefitLedger::PendingVoiceBenefit MonthlySavedBenefitLedger::pendingTotal() const {
    PendingVoiceBenefit total;
    for (const auto& [day, pending] : pendingVoiceByDay) {
        total.characters = sum(total.characters, pending.characters);
        total.voiceSeconds = sum(total.voiceSeconds, pending.voiceSeconds);
    }
    return total;
}

bool MonthlySavedBenefitLedger::isDay(std::int64_t day) {
    return day >= firstDay && day <= lastDay;
}

double MonthlySavedBenefitLedger::storable(double seconds) {
    return seconds > 0 ? std::min(seconds, static_cast<double>(largestAmount)) : 0;
}

std::int64_t MonthlySavedBenefitLedger::storable(std::int64_t characters) {
    return std::clamp<std::int64_t>(characters, 0, largestAmount);
}

void MonthlySavedBenefitLedger::book(std::map<std::int64_t, double>& secondsByDay, std::int64_t day,
                                     double seconds) {
    if (isDay(day)) {
        double& booked = secondsByDay[day];
        booked = sum(booked, seconds);
    }
}

void MonthlySavedBenefitLedger::addPending(std::int64_t day, std::int64_t characters, double voiceSeconds) {
    if (isDay(day)) {
        auto& pending = pendingVoiceByDay[day];
        pending.characters = sum(pending.characters, characters);
        pending.voiceSeconds = sum(pending.voiceSeconds, voiceSeconds);
    }
}

std::expected<MonthlySavedBenefitLedger, std::string>
MonthlySavedBenefitLedger::decode(const platform::Json& json) {
    return decodeInRange<MonthlySavedBenefitLedger>(
        json, [](auto& ledger, auto& visit) { ledgerFields(ledger, visit); });
}

platform::Json MonthlySavedBenefitLedger::encode() const {
    return StatsJson::encodeFields(*this, [](const auto& ledger, auto& visit) { ledgerFields(ledger, visit); });
}

std::expected<MonthlySavedBenefitLedger::PendingVoiceBenefit, std::string>
MonthlySavedBenefitLedger::PendingVoiceBenefit::decode(const platform::Json& json) {
    return decodeInRange<PendingVoiceBenefit>(
        json, [](auto& pending, auto& visit) { pendingFields(pending, visit); });
}

platform::Json MonthlySavedBenefitLedger::PendingVoiceBenefit::encode() const {
    return StatsJson::encodeFields(*this,
                                   [](const auto& pending, auto& visit) { pendingFields(pending, visit); });
}

} // namespace marlet
