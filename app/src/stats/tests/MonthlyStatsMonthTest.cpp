/*
 * Checks how a month and its ledger turn into JSON and back, and which values the ledger accepts.
 * Two builders give a month with nothing in it and one with many fields set; the failing cases
 * start from JSON that decodes, change one member and expect the error to name it. The ledger
 * tests cover one rule from both sides: decode refuses days and amounts out of range, while book
 * and addPending drop such days and hold the amounts to the range. Because of that, a ledger
 * filled by booking reads back as it was written.
 */
#include "stats/MonthlyStatsMonth.hpp"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace marlet;
using platform::Json;

namespace {

// Spelled out here on purpose: a key renamed in both encode and decode would still read back
// equal, and only a fixed list shows that files written earlier no longer decode.
const char* const requiredKeys[] = {"dictations",
                                    "dictatedWords",
                                    "dictatedCharacters",
                                    "dictationSeconds",
                                    "longestDictationCharacters",
                                    "punctuationCorrections",
                                    "caseCorrections",
                                    "typoCorrections",
                                    "avoidedManualCorrections",
                                    "layoutCorrections",
                                    "quickActions",
                                    "quickReplies",
                                    "meetingSeconds",
                                    "typingGapHistogram",
                                    "activeDays"};

Json emptyMonthJson() {
    // A document that decodes as it stands, so a case that changes one member of it has only that
    // member to fail on.
    return MonthlyStatsMonth{}.encode();
}

// A month with every optional field present.
MonthlyStatsMonth fullMonth() {
    MonthlyStatsMonth month;
    month.dictations = 3;
    month.dictationSeconds = 41.25;
    month.typingGapHistogram = {{50, 3}, {1500, 1}};
    month.activeDays = {2, 9};
    // A 0 in an optional field has to come back as a 0 that is present, not as an absent value.
    month.measuredTypingCharacters = 0;
    // 0.1 and the 7.0 / 3.0 below have no exact binary form, so they read back equal only when the
    // text carries enough digits.
    month.measuredEditingSeconds = 0.1;
    month.measuredBenefitEditingSeconds = 1e-3;
    // The values are positional: base characters, corrections, events, untimed starts and seconds,
    // then the histogram and the dropped one. They all differ, so two members swapped on one side
    // of the conversion would not compare equal.
    month.benefitPauseProbe = MonthlyBenefitPauseProbe{1, 2, 3, 4, 5.5, {{1000, 2}}, std::nullopt};
    month.benefitFirstObservedDay = 2;
    month.measuredCappedProcessingSeconds = 7.0 / 3.0;
    MonthlySavedBenefitLedger ledger;
    ledger.migratedVoiceSeconds = 10.5;
    ledger.migratedCorrectionSeconds = 6;
    ledger.migratedLayoutSeconds = 3;
    ledger.voiceSecondsByDay = {{3, 240}};
    ledger.pendingVoiceByDay = {{9, {1200, 61.5}}};
    month.savedBenefitLedger = ledger;
    return month;
}

} // namespace

TEST(MonthlyStatsMonthTest, TheEmptyMonthIsItsFifteenRequiredMembers) {
    Json json = emptyMonthJson();
    // The size together with the loop below proves that the members are exactly the listed ones:
    // none is missing and no optional field is written as null.
    ASSERT_EQ(json.size(), 15u);
    for (const char* key : requiredKeys) {
        ASSERT_TRUE(json.contains(key)) << key;
    }
    // Empty containers are written as {} and [] because decode treats a missing one as a failure.
    EXPECT_EQ(json["typingGapHistogram"], Json::object());
    EXPECT_EQ(json["activeDays"], Json::array());
    EXPECT_EQ(json["dictations"], 0);
    EXPECT_EQ(MonthlyStatsMonth::decode(json), MonthlyStatsMonth{});
}

TEST(MonthlyStatsMonthTest, EveryFieldReadsBackEqual) {
    auto month = fullMonth();
    Json json = month.encode();
    // JSON keys are text, so the gap 50 becomes "50" and has to be turned back into a number when
    // read.
    EXPECT_EQ(json["typingGapHistogram"], Json::parse(R"({"50":3,"1500":1})"));
    EXPECT_EQ(json["savedBenefitLedger"]["pendingVoiceByDay"],
              Json::parse(R"({"9":{"characters":1200,"voiceSeconds":61.5}})"));
    // The round trip goes through real text. Handing the Json value straight to decode would keep
    // the doubles in memory and hide digits lost in writing.
    EXPECT_EQ(MonthlyStatsMonth::decode(platform::parseJson(platform::dumpJson(json)).value()), month);
}

TEST(MonthlyStatsMonthTest, AbsentIsNotZeroAndNullIsAbsent) {
    Json json = emptyMonthJson();
    // Null is taken as absent for an optional member only; the next test shows that a required
    // member set to null fails.
    json["measuredTypingCharacters"] = nullptr;
    json["somethingElse"] = "ignored";
    auto month = MonthlyStatsMonth::decode(json);
    ASSERT_TRUE(month);
    EXPECT_FALSE(month->measuredTypingCharacters);
    EXPECT_EQ(month->encode(), emptyMonthJson()) << "no null and no unknown member is written back";

    MonthlyStatsMonth zero;
    // A counter that was measured as 0 and one that was never measured are different months, so
    // equality must not treat the empty optional as 0.
    zero.measuredTypingCharacters = 0;
    EXPECT_NE(zero, MonthlyStatsMonth{});
    MonthlyStatsMonth reordered = fullMonth();
    // The order of the days is part of the value: decode neither sorts the list nor turns it down.
    reordered.activeDays = {9, 2};
    EXPECT_NE(reordered, fullMonth());
    EXPECT_EQ(MonthlyStatsMonth::decode(reordered.encode())->activeDays, (std::vector<std::int64_t>{9, 2}));
}

TEST(MonthlyStatsMonthTest, WhatDoesNotDecodeNamesItsMember) {
    // The failure is the path of the member that did not decode, with a dot at each level of
    // nesting. The number past 64 bits is 2^64 - 1, which fits an unsigned integer but not the
    // signed counter.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        const char* failure;
    } cases[] = {
        {"missing required key", [](Json& j) { j.erase("activeDays"); }, "activeDays"},
        {"required key null", [](Json& j) { j["quickActions"] = nullptr; }, "quickActions"},
        {"counter as text", [](Json& j) { j["dictations"] = "3"; }, "dictations"},
        {"counter with a fraction", [](Json& j) { j["dictations"] = 2.5; }, "dictations"},
        {"counter beyond 64 bits", [](Json& j) { j["dictations"] = 18446744073709551615u; }, "dictations"},
        {"histogram key of letters", [](Json& j) { j["typingGapHistogram"] = Json::parse(R"({"abc":1})"); },
         "typingGapHistogram"},
        {"day that is not an integer", [](Json& j) { j["activeDays"] = Json::parse("[1, \"2\"]"); },
         "activeDays"},
        {"days that are no list", [](Json& j) { j["activeDays"] = Json::parse(R"({"1": 1})"); },
         "activeDays"},
        {"optional of the wrong type", [](Json& j) { j["measuredEditingSeconds"] = "1"; },
         "measuredEditingSeconds"},
        {"probe without its histogram",
         [](Json& j) {
             // The five base values are present and valid, so the missing histogram is the only
             // reason to fail.
             j["benefitPauseProbe"] = Json::parse(R"({"baseTypingCharacters":0,"baseCorrectionActions":0,
                 "baseEditingEvents":0,"baseUntimedStarts":0,"baseEditingSeconds":0})");
         },
         "benefitPauseProbe.histogram"},
        {"pending entry without seconds",
         [](Json& j) {
             auto ledger = fullMonth().encode()["savedBenefitLedger"];
             // Taking one member out of a complete ledger leaves the rest valid, so the path must
             // lead to the seconds of the pending entry.
             ledger["pendingVoiceByDay"]["9"].erase("voiceSeconds");
             j["savedBenefitLedger"] = ledger;
         },
         "savedBenefitLedger.pendingVoiceByDay.voiceSeconds"},
        {"ledger without a map",
         [](Json& j) {
             auto ledger = fullMonth().encode()["savedBenefitLedger"];
             ledger.erase("layoutSecondsByDay");
             j["savedBenefitLedger"] = ledger;
         },
         "savedBenefitLedger.layoutSecondsByDay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, otherwise the change made by one case would fail the next.
        Json json = emptyMonthJson();
        c.change(json);
        auto month = MonthlyStatsMonth::decode(json);
        // This must stop the case: the error may only be read when decoding failed.
        ASSERT_FALSE(month);
        EXPECT_EQ(month.error(), c.failure);
    }
    Json whole = emptyMonthJson();
    // The value decides, not its notation: 12.0 is accepted as a counter while 2.5 above is not.
    // The other way round, a whole 60 is accepted for seconds.
    whole["dictations"] = 12.0;
    whole["meetingSeconds"] = 60;
    EXPECT_EQ(MonthlyStatsMonth::decode(whole)->dictations, 12) << "an integral number is a counter";
}

TEST(MonthlySavedBenefitLedgerTest, TotalsAreMigratedPlusBookedSeconds) {
    MonthlySavedBenefitLedger ledger;
    ledger.migratedVoiceSeconds = 100;
    ledger.migratedCorrectionSeconds = 6;
    ledger.migratedLayoutSeconds = 3;
    EXPECT_EQ(ledger.voiceTotal(), 100);
    EXPECT_EQ(ledger.correctionTotal(), 6);
    EXPECT_EQ(ledger.layoutTotal(), 3);

    // The voice total becomes 100 + 240 + 96 = 436, corrections 6 + 9 = 15 and layout 3 + 6 = 9.
    // The 60 s pending on day 7 stay out until they are priced.
    ledger.voiceSecondsByDay = {{3, 240}, {5, 96}};
    ledger.correctionSecondsByDay = {{5, 9}};
    ledger.layoutSecondsByDay = {{6, 6}};
    ledger.pendingVoiceByDay = {{7, {1000, 60}}};
    EXPECT_EQ(ledger.voiceTotal(), 436) << "pending dictation is in no total";
    EXPECT_EQ(ledger.correctionTotal(), 15);
    EXPECT_EQ(ledger.layoutTotal(), 9);
}

// No ledger step books a day outside the month, an amount below 0 or one whose sums would leave the
// range (1e308 twice is infinite, two pending INT64_MAX overflow): such a ledger does not decode.
TEST(MonthlySavedBenefitLedgerTest, ALedgerHoldsOnlyDaysOfAMonthAndAmountsInRange) {
    using Ledger = MonthlySavedBenefitLedger;
    // The cases put the limit at 2^53 - 1: up to there a double holds each whole number exactly,
    // so one limit can serve characters kept as integers and seconds kept as doubles.
    constexpr std::int64_t largest = Ledger::largestAmount;
    struct Case {
        const char* what;
        const char* key;
        Json value;
        const char* failure; // none: it decodes
    } cases[] = {
        {"negative migrated seconds", "migratedVoiceSeconds", -1, "migratedVoiceSeconds"},
        {"huge migrated seconds", "migratedCorrectionSeconds", 1e308, "migratedCorrectionSeconds"},
        {"migrated seconds past 2^53 - 1", "migratedLayoutSeconds", Json::parse("9007199254740992"),
         "migratedLayoutSeconds"},
        {"migrated seconds of 2^53 - 1", "migratedLayoutSeconds", Json::parse("9007199254740991"), nullptr},
        {"negative booked seconds", "voiceSecondsByDay", Json::parse(R"({"3":-0.5})"), "voiceSecondsByDay"},
        {"huge booked seconds", "correctionSecondsByDay", Json::parse(R"({"3":1e308,"4":1e308})"),
         "correctionSecondsByDay"},
        {"day -7", "layoutSecondsByDay", Json::parse(R"({"-7":3})"), "layoutSecondsByDay"},
        {"day 0", "voiceSecondsByDay", Json::parse(R"({"0":3})"), "voiceSecondsByDay"},
        {"day 32", "voiceSecondsByDay", Json::parse(R"({"32":3})"), "voiceSecondsByDay"},
        {"day 999", "correctionSecondsByDay", Json::parse(R"({"999":3})"), "correctionSecondsByDay"},
        {"days 1 and 31", "layoutSecondsByDay", Json::parse(R"({"1":3,"31":0})"), nullptr},
        {"pending on day 999", "pendingVoiceByDay",
         Json::parse(R"({"999":{"characters":10,"voiceSeconds":1}})"), "pendingVoiceByDay"},
        {"negative pending characters", "pendingVoiceByDay",
         Json::parse(R"({"9":{"characters":-5,"voiceSeconds":1}})"), "pendingVoiceByDay.characters"},
        {"two pending INT64_MAX", "pendingVoiceByDay",
         Json{{"8", {{"characters", std::numeric_limits<std::int64_t>::max()}, {"voiceSeconds", 1}}},
              {"9", {{"characters", std::numeric_limits<std::int64_t>::max()}, {"voiceSeconds", 1}}}},
         "pendingVoiceByDay.characters"},
        {"pending characters past the largest", "pendingVoiceByDay",
         Json{{"9", {{"characters", largest + 1}, {"voiceSeconds", 1}}}}, "pendingVoiceByDay.characters"},
        {"the largest pending amounts", "pendingVoiceByDay",
         Json{{"9", {{"characters", largest}, {"voiceSeconds", largest}}}}, nullptr},
        {"negative pending seconds", "pendingVoiceByDay",
         Json::parse(R"({"9":{"characters":5,"voiceSeconds":-1}})"), "pendingVoiceByDay.voiceSeconds"},
        {"huge pending seconds", "pendingVoiceByDay",
         Json::parse(R"({"9":{"characters":5,"voiceSeconds":1e308}})"), "pendingVoiceByDay.voiceSeconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json month = emptyMonthJson();
        // The ledger is complete before one member is replaced, so the replaced value alone
        // decides whether it decodes.
        month["savedBenefitLedger"] = fullMonth().encode()["savedBenefitLedger"];
        month["savedBenefitLedger"][c.key] = c.value;
        auto decoded = MonthlyStatsMonth::decode(month);
        if (c.failure) {
            ASSERT_FALSE(decoded);
            // The table leaves out the common first part of the path, so it is added here.
            EXPECT_EQ(decoded.error(), std::string("savedBenefitLedger.") + c.failure);
        } else {
            ASSERT_TRUE(decoded) << decoded.error();
            // Values on the limit have to come back unchanged, not merely be accepted: days 1 and
            // 31, an amount of 0 and the largest amounts.
            EXPECT_EQ(decoded->encode()["savedBenefitLedger"][c.key], c.value);
        }
    }
}

TEST(MonthlySavedBenefitLedgerTest, BookingStopsAtTheLargestAmountAndOnlyOnDaysOfAMonth) {
    using Ledger = MonthlySavedBenefitLedger;
    constexpr auto largest = static_cast<double>(Ledger::largestAmount);
    Ledger ledger;
    Ledger::book(ledger.layoutSecondsByDay, 4, largest - 1);
    // The sum would be the largest amount plus 2, so booking stops at the largest. The 1e308 on
    // day 5 shows the same for a single amount.
    Ledger::book(ledger.layoutSecondsByDay, 4, 3);
    Ledger::book(ledger.layoutSecondsByDay, 5, 1e308);
    // A negative amount books 0 but still makes an entry for its day.
    Ledger::book(ledger.layoutSecondsByDay, 6, -0.5);
    // Comparisons with NaN are false, so a check written only as "below 0" or "above the largest"
    // would let it through. It books 0.
    Ledger::book(ledger.layoutSecondsByDay, 7, std::numeric_limits<double>::quiet_NaN());
    Ledger::book(ledger.layoutSecondsByDay, 8, 0.5);
    EXPECT_EQ(ledger.layoutSecondsByDay,
              (std::map<std::int64_t, double>{{4, largest}, {5, largest}, {6, 0}, {7, 0}, {8, 0.5}}));
    // Days outside 1 to 31 leave no entry at all. An entry under such a day would make the written
    // ledger fail to decode.
    for (std::int64_t day : {0, -7, 32, 999}) {
        Ledger::book(ledger.voiceSecondsByDay, day, 3);
        ledger.addPending(day, 10, 1);
    }
    EXPECT_TRUE(ledger.voiceSecondsByDay.empty());
    EXPECT_TRUE(ledger.pendingVoiceByDay.empty());

    constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    // The first call is already held to the largest amount, and the second must not add int64Max
    // to it as a signed integer, which would overflow.
    ledger.addPending(9, int64Max, 1e308);
    ledger.addPending(9, int64Max, 1e308);
    ledger.addPending(10, -4, -1);
    EXPECT_EQ(ledger.pendingVoiceByDay, (std::map<std::int64_t, Ledger::PendingVoiceBenefit>{
                                            {9, {Ledger::largestAmount, largest}}, {10, {0, 0}}}));
    // This ties the two sides of the rule together: after the extreme bookings above, decode still
    // accepts what encode writes.
    EXPECT_EQ(Ledger::decode(ledger.encode()), ledger) << "whatever is booked reads back";

    // A ledger built in memory past the range still sums without overflow.
    ledger.pendingVoiceByDay = {{8, {int64Max, 1e308}}, {9, {int64Max, 1e308}}};
    // The entries were assigned directly and so went past the limits in addPending. The total
    // therefore has to hold its own sum to the range.
    EXPECT_EQ(ledger.pendingTotal(), (Ledger::PendingVoiceBenefit{Ledger::largestAmount, largest}));
}
