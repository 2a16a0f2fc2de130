#include "platform/desktop/Power.hpp"
#include "settingswindow/tests/SettingsPageTest.hpp"
#include "stayawake/StayAwake.hpp"

#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

using ::testing::Contains;

// A laptop with its lid open on its battery, where keep-awake holds the Mac by idle-sleep prevention.
class V4PagesAwakeTest : public testing::SettingsPageTest {
protected:
    V4PagesAwakeTest() {
        platform::Environment::current().set("TZ", "UTC");
        desktop.power().setRootDomainFlag(platform::Power::clamshellState, false);
        desktop.power().setSources({platform::Power::SourceDescription::battery(80, false)});
        controller->reloadState();
    }
};

TEST_F(V4PagesAwakeTest, AFreshPageOffersTheUsualFloorAndTheBatterySwitchStoresOffOrTwenty) {
    auto host = page(&V4Pages::awake);
    EXPECT_TRUE(has(*host, "Let Mac sleep below 20% battery"));
    EXPECT_TRUE(has(*host, "8 h"));
    EXPECT_TRUE(has(*host, "Keep on"));
    EXPECT_FALSE(model().stayAwakeMenuButton.get());

    click(*host, "prefs-stay-awake-battery");
    EXPECT_EQ(StayAwake::batteryFloor(), 0);
    EXPECT_TRUE(has(*host, "Let Mac sleep below 20% battery")) << "the label names what switching on stores";
    click(*host, "prefs-stay-awake-battery");
    EXPECT_EQ(StayAwake::batteryFloor(), 20);
    EXPECT_THAT(logLines(), Contains("stay-awake: battery floor 20%"));
}

TEST_F(V4PagesAwakeTest, TurningOnArmsWithTheEndInTheTitleAndTheDisplayChoiceAppliesAtOnce) {
    auto host = page(&V4Pages::awake);
    click(*host, "1 h");
    EXPECT_EQ(StayAwake::hours(), 1);
    EXPECT_FALSE(StayAwake::isHolding()) << "a duration alone arms nothing";

    click(*host, "Turn on now");
    ASSERT_TRUE(StayAwake::isHolding());
    EXPECT_NEAR(StayAwake::until(), clock.now().unix() + 3600, 1);
    EXPECT_TRUE(has(*host, "Turn off")) << host->dump();
    EXPECT_NE(host->dump().find("Your Mac stays awake until "), std::string::npos) << "the end in the title";
    EXPECT_EQ(host->find("prefs-stay-awake-error"), nullptr);
    ASSERT_TRUE(StayAwake::hasDisplayAssertion());
    click(*host, "Let it sleep");
    EXPECT_FALSE(StayAwake::hasDisplayAssertion());
    EXPECT_THAT(logLines(), Contains("stay-awake: display may sleep"));
}

TEST_F(V4PagesAwakeTest, WithoutAControllerNothingIsStored) {
    auto host = page(&V4Pages::awake, false);
    for (const char* control : {"1 h", "Let it sleep", "prefs-stay-awake-battery", "Turn on now"}) {
        click(*host, control);
    }
    EXPECT_EQ(StayAwake::hours(), 8);
    EXPECT_TRUE(StayAwake::keepDisplay());
    EXPECT_EQ(StayAwake::batteryFloor(), 20);
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
}

} // namespace
} // namespace marlet
