#pragma once

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace marlet::testing {

// The app's fixture with a UTC calendar and the statistics file in the home.
class StatsTest : public AppTest {
protected:
    std::filesystem::path folder() const { return home() / "Support"; }
    std::filesystem::path file() const { return folder() / "monthly-stats.json"; }

    std::shared_ptr<MonthlyStatsStore> openStore() { return MonthlyStatsStore::create(file(), calendar); }
    // A store over a file that holds these months.
    std::shared_ptr<MonthlyStatsStore> storeWith(std::map<std::string, MonthlyStatsMonth> months,
                                                 std::optional<std::string> firstTrackedMonth = "2025-03") {
        MonthlyStatsPayload payload;
        payload.firstTrackedMonth = std::move(firstTrackedMonth);
        payload.months = std::move(months);
        writeFile(payload.encode());
        return openStore();
    }
    void writeFile(std::string_view text) const {
        std::filesystem::create_directories(folder());
        std::ofstream(file(), std::ios::binary) << text;
    }
    platform::Json fileJson() const { return platform::parseJson(testing::readBack(file()).value()).value(); }

    // Noon (or the hour given) of a day in March 2025 unless another month is named, in UTC.
    platform::Date date(int day, int hour = 12, int month = 3, int year = 2025) const {
        return *calendar.monthStart(year, month) + (day - 1) * 86400.0 + hour * 3600.0;
    }

    platform::Calendar calendar{"UTC"};
};

} // namespace marlet::testing
