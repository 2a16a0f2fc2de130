/*
 * Presses the keep-awake page's drawn controls, then reads what StayAwake holds and stores, what
 * the page shows and what was logged. Presses reach the settings through the controller, so the
 * last test builds the page without one and expects the stored values to stay as they were. The
 * layout test sets the model directly and compares frames, with no press at all.
 */
#include "platform/desktop/Power.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Node.hpp"
#include "settings/kit/V4Group.hpp"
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
        // Runs after the lid and the charge are set. At 80% the charge is above the 20% floor, so
        // the floor does not stand in the way when a test turns keep-awake on.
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
    // 1 h is 3600 seconds from the test clock's now; one second either way is allowed.
    EXPECT_NEAR(StayAwake::until(), clock.now().unix() + 3600, 1);
    EXPECT_TRUE(has(*host, "Turn off")) << host->dump();
    EXPECT_NE(host->dump().find("Your Mac stays awake until "), std::string::npos) << "the end in the title";
    EXPECT_EQ(host->find("prefs-stay-awake-error"), nullptr);
    // Turning on holds the display as well. The choice made while holding drops that assertion
    // without a second press of the main button.
    ASSERT_TRUE(StayAwake::hasDisplayAssertion());
    click(*host, "Let it sleep");
    EXPECT_FALSE(StayAwake::hasDisplayAssertion());
    EXPECT_THAT(logLines(), Contains("stay-awake: display may sleep"));
}

// The error line keeps to its own place in the page's column: the card under it starts as far below
// it as one group starts below another.
TEST_F(V4PagesAwakeTest, TheErrorLineStandsApartFromTheCardBelowIt) {
    model().stayAwakeUsable.set(false);
    model().stayAwakeStatus.set("Off: the Mac sleeps by its usual power settings.");
    model().stayAwakeError.set(
        InterfaceText::verbatim("The charge of 15% has already reached the chosen floor of 20%."));
    auto host = page(&V4Pages::awake);
    const ui::Node* card = host->findText("Off: the Mac sleeps by its usual power settings.");
    // Climbs from the status text to the nearest V4Box around it. The space after the name keeps
    // out longer type names that begin the same way, and a climb past the root ends in null, which
    // the assertion below reports.
    while (card && !ui::dumpLine(*card).starts_with("V4Box ")) {
        card = card->parent();
    }
    ASSERT_NE(card, nullptr) << host->dump();
    EXPECT_GE(card->frame().minY() - node(*host, "prefs-stay-awake-error").frame().maxY(), V4Group::spacing)
        << host->dump();
}

TEST_F(V4PagesAwakeTest, WithoutAControllerNothingIsStored) {
    auto host = page(&V4Pages::awake, false);
    // With a controller, 1 h would store 1 and the battery switch 0, so a press that got through
    // shows in the values below.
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
