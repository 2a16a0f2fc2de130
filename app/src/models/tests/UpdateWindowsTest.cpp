/*
 * Drives UpdateWindows on a simulated desktop and clock: where its panel opens, when it comes to
 * the front or activates the app, and how answers get back. show() passes a state with a callback,
 * the panel's choose() acts as a pressed button, and the chosen ids gather in a list. The last
 * test also changes the language while a state is up.
 */
#include "models/UpdateWindows.hpp"

#include "common/AppLanguage.hpp"
#include "common/StatsLocale.hpp"
#include "models/UpdateWindowCopy.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Hosting.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using namespace UpdateWindowState;

class UpdateWindowsTest : public testing::AppUiTest {
protected:
    UpdateWindows windows;
    std::vector<std::string> answers;

    void show(const State& state, bool userInitiated = false) {
        windows.show(state, userInitiated, [this](const std::string& id) { answers.push_back(id); });
    }
    // Takes the first entry of the window list as the frontmost and compares addresses, so a panel
    // must already exist.
    bool inFront() { return desktop.windows().windows().front().get() == &windows.panel()->window(); }
    static platform::Screen screen(std::uint32_t id, platform::Rect visible) {
        platform::Screen made;
        made.displayID = id;
        // The whole frame is visible, with no strip taken by a menu bar or dock, so the expected
        // numbers follow from the screen size alone.
        made.frame = visible;
        made.visibleFrame = visible;
        return made;
    }
};

TEST_F(UpdateWindowsTest, ANewWindowSitsHighOnTheScreenUnderThePointerAtTheNormalLevel) {
    desktop.screens().setScreens({screen(1, {{0, 0}, {1440, 900}}), screen(2, {{1440, 0}, {1920, 1080}})});
    struct Case {
        platform::Point mouse;
        double middleX;
        double frameTop;
        double frameHeight;
    };
    // x 2000 lies on the second screen, which spans 1440 to 3360, so the middle is 1440 + 960 =
    // 2400.
    const Case cases[] = {{{2000, 500}, 1440 + 960, 1080, 1080}, {{100, 100}, 720, 900, 900}};
    for (const auto& c : cases) {
        desktop.inputEvents().moveMouse(c.mouse);
        show(Checking{});
        const auto frame = windows.panel()->window().frame();
        EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width / 2, c.middleX);
        // y grows upwards and the origin is the lower edge. The window's top sits 30% down from
        // the screen's top: 1080 - 324 = 756 on the second screen, 900 - 270 = 630 on the first.
        EXPECT_DOUBLE_EQ(frame.origin.y, c.frameTop - 0.3 * c.frameHeight - frame.size.height);
        EXPECT_EQ(windows.panel()->window().level(), platform::WindowLevel::normal);
        // Closing and letting queued work finish makes the next case open a window again instead
        // of updating this one.
        windows.close();
        clock.runUntilIdle();
    }
}

TEST_F(UpdateWindowsTest, ProgressStaysBehindWhileAStateWithButtonsComesToTheFrontWithoutActivating) {
    show(Downloading{"1.3", 0, 100});
    ASSERT_TRUE(windows.isVisible());
    EXPECT_FALSE(desktop.application().isActive());
    auto other = desktop.windows().create({.title = "Other"});
    other->orderFrontRegardless();
    show(Downloading{"1.3", 50, 100});
    EXPECT_FALSE(inFront()) << "a progress report keeps its place";
    show(Ready{});
    EXPECT_TRUE(inFront());
    EXPECT_FALSE(desktop.application().isActive());

    show(Checking{}, true);
    EXPECT_TRUE(desktop.application().isActive());
    EXPECT_TRUE(windows.panel()->window().isKey());
    // Right after the activation the arming time for Return is still ahead; once returnArmDelay
    // has passed it is reached.
    EXPECT_GT(windows.panel()->returnArmedAt, clock.uptime());
    clock.advance(MarletDialogPanel::returnArmDelay);
    EXPECT_LE(windows.panel()->returnArmedAt, clock.uptime());
}

TEST_F(UpdateWindowsTest, OnlyTheFirstAnswerToAShownStateIsDelivered) {
    show(Ready{});
    auto panel = windows.panel();
    panel->choose("restart");
    panel->choose("later");
    // A newly shown state accepts one answer again, so ok is delivered although restart was given
    // before.
    show(UpToDate{"1.2", {}});
    panel->choose("ok");
    panel->choose("ok");
    EXPECT_EQ(answers, (std::vector<std::string>{"restart", "ok"}));
}

// A language picked while a state is shown: the same panel shows it again in that language, and its
// answer still reaches whoever asked, once.
class UpdateWindowsLanguageTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    UpdateWindowsLanguageTest() { testing::installAppStrings(bundle, {"en", "ru"}); }
    // Closes while answers and windows still exist; the members and then the base fixture go only
    // after this body.
    ~UpdateWindowsLanguageTest() override { windows.close(); }

    UpdateWindows windows;
    std::vector<std::string> answers;
};

TEST_F(UpdateWindowsLanguageTest, AStateShownAgainInANewLanguageStillAnswersOnce) {
    ASSERT_TRUE(AppLanguage::store("en", platform::Defaults::standard()));
    windows.show(Ready{}, false, [this](const std::string& id) { answers.push_back(id); });
    auto panel = windows.panel();
    const std::string english = panel->window().title();
    ASSERT_TRUE(AppLanguage::store("ru", platform::Defaults::standard()));
    // As the settings window then gives it to every window.
    platform::ui::Hosting::current().setInterfaceLanguage(StatsLocale::language());
    clock.runUntilIdle();
    EXPECT_EQ(windows.panel(), panel);
    EXPECT_NE(panel->window().title(), english);
    EXPECT_EQ(panel->window().title(), UpdateWindowCopy::dialogFor(Ready{}).title.resolved());
    panel->choose("restart");
    panel->choose("restart");
    EXPECT_EQ(answers, (std::vector<std::string>{"restart"}));
}

} // namespace
} // namespace marlet
