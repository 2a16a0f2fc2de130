#include "settingswindow/pages/V4Version.hpp"

#include "platform/foundation/Json.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class V4VersionTest : public testing::InstalledAppTest {};

TEST_F(V4VersionTest, TheShortVersionWinsElseTheStampIsShortenedToItsVersionAndCommit) {
    struct Case {
        platform::Json info;
        const char* shown;
    };
    const Case cases[] = {
        {{{"CFBundleShortVersionString", "2.0.1"}, {"MarletBuildVersion", "v9.9.9-1-gfff"}}, "2.0.1"},
        {{{"CFBundleShortVersionString", "0.0.0"}}, "0.0.0"},
        {platform::Json::object(), "—"},
        {{{"MarletBuildVersion", "1.4.2-12-gabc1234"}}, "—"},
        {{{"MarletBuildVersion", "v--"}}, "v--"},
        {{{"MarletBuildVersion", "v1.4.2"}}, "1.4.2"},
        {{{"MarletBuildVersion", "v1.4.2-rc1"}}, "1.4.2"},
        {{{"MarletBuildVersion", "v1.4.2-12-gabc1234"}}, "1.4.2 · abc1234"},
        {{{"MarletBuildVersion", "v1.4.2-12-gabc1234"}, {"MarletBuildCommit", "def5678"}}, "1.4.2 · def5678"},
        {{{"CFBundleShortVersionString", "0.0.0"}, {"MarletBuildVersion", "v1.4.2"}}, "1.4.2"},
    };
    for (const Case& c : cases) {
        platform::Json info = c.info;
        info["CFBundleIdentifier"] = "com.marlet";
        bundle.setInfo(info);
        EXPECT_EQ(V4Version::text(), c.shown) << c.info.dump();
    }
}

} // namespace
} // namespace marlet
