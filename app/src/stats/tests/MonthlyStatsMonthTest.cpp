#include "stats/MonthlyStatsMonth.hpp"

#include <functional>
#include <gtest/gtest.h>

using namespace marlet;
using platform::Json;

namespace {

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
    return MonthlyStatsMonth{}.encode();
}

// A month with every optional field present.
MonthlyStatsMonth fullMonth() {
    MonthlyStatsMonth month;
    month.dictations = 3;
    month.dictationSeconds = 41.25;
    month.typingGapHistogram = {{50, 3}, {1500, 1}};
    month.activeDays = {2, 9};
    month.measuredTypingCharacters = 0;
    month.measuredEditingSeconds = 0.1;
    month.measuredBenefitEditingSeconds = 1e-3;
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
    ASSERT_EQ(json.size(), 15u);
    for (const char* key : requiredKeys) {
        ASSERT_TRUE(json.contains(key)) << key;
    }
    EXPECT_EQ(json["typingGapHistogram"], Json::object());
    EXPECT_EQ(json["activeDays"], Json::array());
    EXPECT_EQ(json["dictations"], 0);
    EXPECT_EQ(MonthlyStatsMonth::decode(json), MonthlyStatsMonth{});
}

TEST(MonthlyStatsMonthTest, EveryFieldReadsBackEqual) {
    auto month = fullMonth();
    Json json = month.encode();
    EXPECT_EQ(json["typingGapHistogram"], Json::parse(R"({"50":3,"1500":1})"));
    EXPECT_EQ(json["savedBenefitLedger"]["pendingVoiceByDay"],
              Json::parse(R"({"9":{"characters":1200,"voiceSeconds":61.5}})"));
    EXPECT_EQ(MonthlyStatsMonth::decode(platform::parseJson(platform::dumpJson(json)).value()), month);
}

TEST(MonthlyStatsMonthTest, AbsentIsNotZeroAndNullIsAbsent) {
    Json json = emptyMonthJson();
    json["measuredTypingCharacters"] = nullptr;
    json["somethingElse"] = "ignored";
    auto month = MonthlyStatsMonth::decode(json);
    ASSERT_TRUE(month);
    EXPECT_FALSE(month->measuredTypingCharacters);
    EXPECT_EQ(month->encode(), emptyMonthJson()) << "no null and no unknown member is written back";

    MonthlyStatsMonth zero;
    zero.measuredTypingCharacters = 0;
    EXPECT_NE(zero, MonthlyStatsMonth{});
    MonthlyStatsMonth reordered = fullMonth();
    reordered.activeDays = {9, 2};
    EXPECT_NE(reordered, fullMonth());
    EXPECT_EQ(MonthlyStatsMonth::decode(reordered.encode())->activeDays, (std::vector<std::int64_t>{9, 2}));
}

TEST(MonthlyStatsMonthTest, WhatDoesNotDecodeNamesItsMember) {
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
             j["benefitPauseProbe"] = Json::parse(R"({"baseTypingCharacters":0,"baseCorrectionActions":0,
                 "baseEditingEvents":0,"baseUntimedStarts":0,"baseEditingSeconds":0})");
         },
         "benefitPauseProbe.histogram"},
        {"pending entry without seconds",
         [](Json& j) {
             auto ledger = fullMonth().encode()["savedBenefitLedger"];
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
        Json json = emptyMonthJson();
        c.change(json);
        auto month = MonthlyStatsMonth::decode(json);
        ASSERT_FALSE(month);
        EXPECT_EQ(month.error(), c.failure);
    }
    Json whole = emptyMonthJson();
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

    ledger.voiceSecondsByDay = {{3, 240}, {5, 96}};
    ledger.correctionSecondsByDay = {{5, 9}};
    ledger.layoutSecondsByDay = {{6, 6}};
    ledger.pendingVoiceByDay = {{7, {1000, 60}}};
    EXPECT_EQ(ledger.voiceTotal(), 436) << "pending dictation is in no total";
    EXPECT_EQ(ledger.correctionTotal(), 15);
    EXPECT_EQ(ledger.layoutTotal(), 9);
}
