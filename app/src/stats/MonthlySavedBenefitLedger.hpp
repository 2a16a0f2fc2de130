#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <string>

namespace marlet {

// The account of the time saved in one month. Each amount is fixed when it is counted and booked on
// its day of the month; what the month had gathered before it got a ledger is one migrated amount
// per source, and dictation made while the month had no typing speed waits per day as pending.
struct MonthlySavedBenefitLedger {
    struct PendingVoiceBenefit {
        std::int64_t characters = 0;
        double voiceSeconds = 0; // speaking and processing

        static std::expected<PendingVoiceBenefit, std::string> decode(const platform::Json& json);
        platform::Json encode() const;
        bool operator==(const PendingVoiceBenefit&) const = default;
    };

    double migratedVoiceSeconds = 0;
    double migratedCorrectionSeconds = 0;
    double migratedLayoutSeconds = 0;
    std::map<std::int64_t, double> voiceSecondsByDay;
    std::map<std::int64_t, double> correctionSecondsByDay;
    std::map<std::int64_t, double> layoutSecondsByDay;
    std::map<std::int64_t, PendingVoiceBenefit> pendingVoiceByDay;

    // Migrated plus booked seconds; pending dictation is in none of them.
    double voiceTotal() const;
    double correctionTotal() const;
    double layoutTotal() const;

    static std::expected<MonthlySavedBenefitLedger, std::string> decode(const platform::Json& json);
    platform::Json encode() const;
    bool operator==(const MonthlySavedBenefitLedger&) const = default;
};

} // namespace marlet
