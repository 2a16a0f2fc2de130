#pragma once

#include "common/AppLanguage.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "stats/MonthlyStatsSnapshot.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <string_view>

namespace marlet::testing {

// The installed app with its English and Russian tables, in English and UTC unless a test says
// otherwise.
class StatsTextTest : public InstalledAppTest {
protected:
    StatsTextTest() {
        installAppStrings(bundle, {"en", "ru"});
        platform::Environment::current().set("TZ", "UTC");
        useLanguage("en");
    }
    static void useLanguage(std::string_view code) {
        // As the settings choose it: the strings tables too, where the bundle has the language.
        if (!AppLanguage::select(code, platform::Defaults::standard())) {
            ASSERT_TRUE(platform::Defaults::standard().set(AppLanguage::defaultsKey, code));
        }
    }
    // The first instant of a month, in UTC.
    static platform::Date monthOf(int year, int month) {
        return *platform::Calendar("UTC").monthStart(year, month);
    }
    // Noon of a day, in UTC.
    static platform::Date noon(int year, int month, int day) {
        return monthOf(year, month) + (day - 1) * 86400.0 + 12 * 3600.0;
    }
    static MonthlyStatsMonth dictated(std::int64_t words, std::int64_t dictations,
                                      std::vector<std::int64_t> days) {
        MonthlyStatsMonth record;
        record.dictatedWords = words;
        record.dictations = dictations;
        record.activeDays = std::move(days);
        return record;
    }
};

} // namespace marlet::testing
