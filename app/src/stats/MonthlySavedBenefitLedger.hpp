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

    // Every amount lies between 0 and this, seconds and characters alike: the largest whole number
    // JSON numbers hold exactly everywhere (2^53 - 1). No month comes near it, and the sums of a
    // ledger's amounts stay finite and inside 64 bits.
    static constexpr std::int64_t largestAmount = 9007199254740991;
    static constexpr std::int64_t firstDay = 1;
    static constexpr std::int64_t lastDay = 31;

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
    // The pending entries summed, held at the largest amount.
    PendingVoiceBenefit pendingTotal() const;

    static bool isDay(std::int64_t day);
    // An amount as the ledger keeps it: below 0 (or no number) is 0, above the largest the largest.
    static double storable(double seconds);
    static std::int64_t storable(std::int64_t characters);
    // Adds seconds to a day of one of the by-day maps, or a dictation to the day's pending entry,
    // held at the largest amount. A day that is none of a month's books nothing.
    static void book(std::map<std::int64_t, double>& secondsByDay, std::int64_t day, double seconds);
    void addPending(std::int64_t day, std::int64_t characters, double voiceSeconds);

    // Fails with the key of the first member that does not decode or holds an amount or a day out of
    // its range.
    static std::expected<MonthlySavedBenefitLedger, std::string> decode(const platform::Json& json);
    platform::Json encode() const;
    bool operator==(const MonthlySavedBenefitLedger&) const = default;
};

} // namespace marlet
