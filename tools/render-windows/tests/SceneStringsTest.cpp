#include "tools/render-windows/SceneStrings.hpp"

#include "common/StatsDuration.hpp"
#include "common/StatsLocale.hpp"
#include "stats/StatsCaptions.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>
#include <string>

namespace marlet::tools {
namespace {

class SceneStringsTest : public testing::PlatformTest {};

// The scenes run outside the app's bundle: their durations read in English, as the captions around
// them do, not in the program's Russian defaults.
TEST_F(SceneStringsTest, DurationsReadInTheLanguageOfTheCaptionsAroundThem) {
    useRepositoryStrings();
    EXPECT_EQ(StatsLocale::language(), "en");
    struct Case {
        double seconds;
        std::string text;
    };
    const Case cases[] = {{10, "< 1 min"}, {60, "1 min"}, {5400, "1 h 30 min"}, {7200, "2 h"}};
    for (const Case& c : cases) {
        EXPECT_EQ(StatsDuration::compact(c.seconds), c.text) << c.seconds;
    }
    EXPECT_EQ(StatsCaptions::bestDay(60), "\u2248 1 min saved \u2014 a nice warm-up");
}

} // namespace
} // namespace marlet::tools
