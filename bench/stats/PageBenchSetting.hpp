#pragma once

#include "design/V4Palette.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settings/V4State.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/support/TempHome.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <memory>

namespace marlet::bench {

// The statistics page's five seeded years in a fresh home, read by the process's store as the page
// reads them, on a platform whose clock stands in the fixture's current month.
struct PageBenchSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{
        std::make_shared<platform::ManualClock>(1000.0, tools::StatsFixture::defaultNow())};
    PrefsState st{tools::StatsFixture::defaultNow()};
    V4State v4;
    V4Palette p = V4Palette::current(platform::ui::ColorScheme::light);

    PageBenchSetting() {
        platform::Environment::current().set("TMPDIR", home.path().string());
        platform::Environment::current().set("TZ", "UTC");
        tools::StatsFixture::write(MonthlyStatsStore::defaultFileURL());
        MonthlyStatsStore::shared();
    }
};

} // namespace marlet::bench
