/*
 * Checks that a switch on the settings pages draws what the state says and never its own idea of
 * it. A click runs an action, and the drawn position follows once that action has changed the
 * state and the page is built again. Live typing goes through the controller, which stores
 * NativePilot::enabledKey if the speech model is ready and refuses otherwise. The tests read the
 * drawn position from the colours in a dump and the stored choice from Defaults, and call
 * clock.runUntilIdle() after the clicks so that queued work is finished first.
 */
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Dump.hpp"
#include "recognition/NativePilot.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/tests/PrefsWindowModelsFixture.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

// A page built again whenever what it reads changes, as the root builds it.
struct DictationPage {
    V4Pages pages;
    ui::View body() const { return pages.dictation(); }
};

class V4PagesSwitchTest : public testing::PrefsWindowModelsTest {
protected:
    PrefsState& model() { return controller->state(); }
    // Every value made here points at the same model, v4 state and local state, so a null
    // controller is the one difference between the two kinds of page.
    V4Pages pages(PrefsWindow* ctl) { return {&model(), &controller->v4State(), &local, ctl, light}; }
    std::shared_ptr<ui::HostingWindow> page(bool withController = true) {
        return show(DictationPage{pages(withController ? controller.get() : nullptr)}, {{0, 0}, {640, 1800}});
    }
    // The light palette draws an off track in this grey, an on one in the accent.
    static bool showsOn(ui::HostingWindow& host, std::string_view identifier) {
        // On means that the grey is absent, which holds just for the light palette passed in
        // pages(). A node that is not found counts as not on.
        const ui::Node* node = host.find(identifier);
        return node && ui::dumpTree(*node).find("fill=#C3CFD3") == std::string::npos;
    }
    // Empty when nothing is stored, which the tests tell apart from a stored false.
    static std::optional<bool> storedOn() {
        return platform::Defaults::standard().boolValue(NativePilot::enabledKey);
    }

    V4Local local{V4Local::Effects{[] {}, [] {}}};
};

TEST_F(V4PagesSwitchTest, AFlipRunsTheActionOnceWithThePageAndLeavesTheShownValueToTheRebuild) {
    model().audioDuckingOn.set(true);
    int flips = 0;
    const PrefsState* flippedOn = nullptr;
    // No controller is needed: the control hands its action the page itself, whose st must be the
    // model used here.
    const V4Pages value = pages(nullptr);
    auto host = show(value
                         .switchControl([](const PrefsState& state) { return state.audioDuckingOn.get(); },
                                        [&](const V4Pages& page) {
                                            ++flips;
                                            flippedOn = page.st;
                                        })
                         .accessibilityIdentifier("switch"),
                     {{0, 0}, {60, 30}});
    EXPECT_TRUE(showsOn(*host, "switch"));
    click(*host, "switch");
    // Lets queued work finish, so a second, delayed run of the action would be counted too.
    clock.runUntilIdle();
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(flippedOn, &model());
    EXPECT_TRUE(showsOn(*host, "switch")) << "the switch never turns itself";
    // The action only counts, so the model stays on and the switch has nothing new to draw.
    EXPECT_TRUE(model().audioDuckingOn.get());
}

TEST_F(V4PagesSwitchTest, LiveTypingRefusedForAMissingModelShowsOffAfterTheRebuildAndStoresNothing) {
    (void)platform::Defaults::standard().remove(NativePilot::enabledKey);
    auto host = page();
    click(*host, "prefs-dictation-live-typing");
    clock.runUntilIdle();
    EXPECT_EQ(storedOn(), std::nullopt);
    // Looks at a newly built page, since the refusal must show in what the state gives and not in
    // what the click left behind.
    EXPECT_FALSE(showsOn(*page(), "prefs-dictation-live-typing"));
    EXPECT_EQ(workerLaunches, 0);

    // With the model ready, the same click that was refused above stores true.
    readiness = NativePilotAssetReadiness::ready;
    click(*page(), "prefs-dictation-live-typing");
    clock.runUntilIdle();
    EXPECT_EQ(storedOn(), true);
    auto on = page();
    EXPECT_TRUE(showsOn(*on, "prefs-dictation-live-typing"));
    EXPECT_NE(on->findText("Parakeet TDT v3 · 2 s"), nullptr);
    click(*on, "prefs-dictation-live-typing");
    clock.runUntilIdle();
    EXPECT_EQ(storedOn(), false) << "a flip of a shown on switches off";
}

TEST_F(V4PagesSwitchTest, WithoutAControllerTheModeAndLiveTypingChangeNothing) {
    (void)platform::Defaults::standard().remove(NativePilot::enabledKey);
    // Ready on purpose: a missing model would refuse the click by itself and hide the effect of
    // the missing controller.
    readiness = NativePilotAssetReadiness::ready;
    // Taken before the clicks, so that earlier log lines do not count.
    const std::size_t logged = logLines().size();
    auto host = page(false);
    click(*host, "prefs-dictation-live-typing");
    click(*host, "Press to toggle");
    clock.runUntilIdle();
    EXPECT_EQ(storedOn(), std::nullopt);
    EXPECT_FALSE(local.liveTextAsked.get());
    EXPECT_EQ(local.mode(), DictationInputMode::hold);
    EXPECT_EQ(platform::Defaults::standard().string(DictationInputMode::defaultsKey), std::nullopt);
    EXPECT_EQ(logLines().size(), logged);
}

} // namespace
} // namespace marlet
