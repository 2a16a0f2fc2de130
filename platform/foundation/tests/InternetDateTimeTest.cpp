/*
 * Checks InternetDateTime::parse against tables of texts, in both directions: which texts it
 * accepts and which moment each accepted text names. The first test covers the grammar, offsets
 * and fractions, comparing seconds since the reference date. The second covers the calendar,
 * walking month ends and comparing Unix seconds. Refusal is an empty result, so each table can mix
 * good and bad texts.
 */
#include "platform/foundation/InternetDateTime.hpp"

#include <cstdio>
#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

using InternetDateTime::Fraction;

TEST(InternetDateTimeTest, ReadsUtcAndOffsetTimesWithFractionsOnlyWhereAsked) {
    // 2024-02-29T12:34:56Z
    const double leapDay = 1709210096 - Date::unixOffset;
    struct Case {
        std::string_view text;
        Fraction fraction;
        std::optional<double> sinceReference;
    };
    // An offset is subtracted to reach UTC: 15:34:56+03:00 and 07:04:56-05:30 both come to
    // 12:34:56Z. Fraction::none refuses a fraction and Fraction::required refuses its absence, so
    // neither mode accepts both forms.
    const Case cases[] = {
        {"2001-01-01T00:00:00Z", Fraction::none, 0.0},
        {"2024-02-29T12:34:56Z", Fraction::none, leapDay},
        {"2024-02-29T15:34:56+03:00", Fraction::none, leapDay},
        {"2024-02-29T07:04:56-05:30", Fraction::none, leapDay},
        {"1969-12-31T23:59:59Z", Fraction::none, -1 - Date::unixOffset},
        {"2024-02-29T12:34:56.250Z", Fraction::required, leapDay + 0.25},
        {"2024-02-29T12:34:56.5+00:00", Fraction::required, leapDay + 0.5},
        {"2024-02-29T12:34:56.123456Z", Fraction::required, leapDay + 0.123456},
        {"2024-02-29T12:34:56.250Z", Fraction::none, std::nullopt},
        {"2024-02-29T12:34:56Z", Fraction::required, std::nullopt},
        {"2024-02-29T12:34:56.Z", Fraction::required, std::nullopt},
        {"2023-02-29T12:34:56Z", Fraction::none, std::nullopt},
        {"2024-13-01T00:00:00Z", Fraction::none, std::nullopt},
        {"2024-04-31T00:00:00Z", Fraction::none, std::nullopt},
        {"2024-01-01T24:00:00Z", Fraction::none, std::nullopt},
        {"2024-01-01T23:60:00Z", Fraction::none, std::nullopt},
        {"2024-01-01T23:59:60Z", Fraction::none, std::nullopt},
        {"2024-01-01 00:00:00Z", Fraction::none, std::nullopt},
        {"2024-01-01T00:00:00", Fraction::none, std::nullopt},
        {"2024-01-01T00:00:00+0300", Fraction::none, std::nullopt},
        {"2024-01-01T00:00:00+24:00", Fraction::none, std::nullopt},
        {"2024-01-01T00:00:00Z ", Fraction::none, std::nullopt},
        {"24-01-01T00:00:00Z", Fraction::none, std::nullopt},
        {"yesterday", Fraction::none, std::nullopt},
        {"", Fraction::required, std::nullopt},
    };
    for (const auto& c : cases) {
        auto date = InternetDateTime::parse(c.text, c.fraction);
        // Stops the test on a mismatch, so the two dereferences below happen only when both sides
        // hold a value.
        ASSERT_EQ(date.has_value(), c.sinceReference.has_value()) << c.text;
        if (date) {
            // At about 730 million seconds a double steps by roughly 1.2e-7, so .123456 cannot be
            // held exactly, and the tolerance still tells microseconds apart.
            EXPECT_NEAR(date->sinceReference, *c.sinceReference, 1e-6) << c.text;
        }
    }
}

TEST(InternetDateTimeTest, EveryMonthEndsOnItsLastDayAndDaysCountAcrossYears) {
    // February has 28 days because the loop uses 2023, which is not a leap year.
    const int lastDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        char last[32];
        char past[32];
        std::snprintf(last, sizeof last, "2023-%02d-%02dT00:00:00Z", month, lastDays[month - 1]);
        std::snprintf(past, sizeof past, "2023-%02d-%02dT00:00:00Z", month, lastDays[month - 1] + 1);
        EXPECT_TRUE(InternetDateTime::parse(last, Fraction::none)) << last;
        EXPECT_FALSE(InternetDateTime::parse(past, Fraction::none)) << past;
    }
    struct Case {
        std::string_view text;
        double unix;
    };
    // 2100-03-01 is day 47541 after 1970-01-01; counting a 29 February in 2100 would make it
    // 47542. Whole seconds of this size are exact in a double, so plain equality works.
    const Case cases[] = {
        {"2024-03-01T00:00:00Z", 1709251200}, {"2023-12-31T00:00:00Z", 1703980800},
        {"2000-02-29T00:00:00Z", 951782400},  {"2100-03-01T00:00:00Z", 4107542400},
        {"1999-07-15T00:00:00Z", 931996800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InternetDateTime::parse(c.text, Fraction::none)->unix(), c.unix) << c.text;
    }
    EXPECT_FALSE(InternetDateTime::parse("2100-02-29T00:00:00Z", Fraction::none)) << "not a leap year";
}

} // namespace
} // namespace marlet::platform
