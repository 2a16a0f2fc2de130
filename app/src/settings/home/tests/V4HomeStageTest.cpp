// The home stage in a window of the stand-in desktop on the manual clock: it plays its scene while
// the window can be seen, holds it finished under reduce motion, on a stand or as a measuring copy,
// and a click starts it over.
#include "settings/home/V4HomeStage.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/home/V4HomeProbe.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace marlet;

namespace {

// The tests drive the stage through its window and the manual clock and read the result from the
// view tree, never from the player itself.
class V4HomeStageTest : public marlet::testing::SettingsTextTest {
protected:
    // A scene that names the step it shows.
    static V4HomeScene namingScene(int count) {
        // The step number becomes visible text under a fixed identifier, so shown() can read which
        // step was really drawn and clickScene() has something to hit.
        return {count, [](const V4SceneFrame& f) {
                    return ui::View(ui::Text::verbatim("step " + std::to_string(f.step)))
                        .accessibilityIdentifier("shown-step");
                }};
    }
    // The defaults give a playing stage of four steps, with steps 0 to 3. `sizing` makes it the
    // measuring copy instead.
    std::shared_ptr<ui::HostingWindow> stage(bool sizing = false, int count = 4) {
        return show(V4HomeStage{{V4HomeFeature::polish, true, true, false},
                                InterfaceText::verbatim("Fixes what you wrote."),
                                namingScene(count),
                                ui::Text::verbatim("footer"),
                                light,
                                sizing},
                    {{100, 100}, {416, 420}});
    }
    std::string shown(ui::HostingWindow& host) {
        // A step change reaches the tree only with a layout pass, so without this the text read
        // could be that of the step before.
        host.layoutIfNeeded();
        const ui::Node* step = host.find("shown-step");
        return step ? step->blueprint().textContent(*step) : "(none)";
    }
    // The steps on show after each of `ticks` steps of 1.5 s. A new step comes in animated from its
    // start, so it is read a little into it: a test starts with `into`.
    void into() { clock.advance(0.3); }
    // Ticks come every 1.5 s, so the offset into a step that the test starts with is kept for each
    // reading: after 0.3 s the reads fall at 1.8 s, 3.3 s and so on.
    std::vector<std::string> play(ui::HostingWindow& host, int ticks) {
        std::vector<std::string> seen;
        for (int i = 0; i < ticks; ++i) {
            clock.advance(1.5);
            seen.push_back(shown(host));
        }
        return seen;
    }
    void clickScene(ui::HostingWindow& host) { click(host, "shown-step"); }
    // The step dots are found by their shape, so another capsule in the stage would be counted
    // too. A settled dot is 14 wide for the step on show and 5 for the others, in step order.
    static std::vector<double> dotWidths(ui::HostingWindow& host) {
        host.layoutIfNeeded();
        std::vector<double> widths;
        for (const ui::Node* dot : ui::findAll(*host.graph().root(), [](const ui::Node& n) {
                 return n.blueprint().kindOf(n) == "capsule";
             })) {
            widths.push_back(dot->frame().size.width);
        }
        return widths;
    }
};

TEST_F(V4HomeStageTest, AVisibleStagePlaysItsSceneAndAClickStartsItOverEvenMidRest) {
    auto host = stage();
    EXPECT_EQ(shown(*host), "step 0");
    into();
    // The fourth tick is the first rest tick, so the click lands mid-rest. The two ticks after it
    // must then give steps 1 and 2 and not finish the old rest.
    EXPECT_EQ(play(*host, 4), (std::vector<std::string>{"step 1", "step 2", "step 3", "step 3"}));
    clickScene(*host);
    EXPECT_EQ(shown(*host), "step 0") << "restarted in the middle of the rest";
    EXPECT_EQ(play(*host, 2), (std::vector<std::string>{"step 1", "step 2"}));
    EXPECT_NE(host->dump().find("settings-home-stage"), std::string::npos);
    EXPECT_NE(host->find("settings-home-stage"), nullptr);
}

TEST_F(V4HomeStageTest, ReduceMotionShowsTheFinishedSceneAtOnceAndIgnoresClicks) {
    auto host = stage();
    into();
    clock.advance(1.5);
    ASSERT_EQ(shown(*host), "step 1");
    // The setting changes while the scene is mid-way at step 1, so it is the running stage that
    // must jump to the end, not one built under reduce motion.
    desktop.workspace().setReduceMotion(true);
    // Pending work has to run before the tree is read, since the setting reaches the stage through
    // it.
    clock.runUntilIdle();
    EXPECT_EQ(shown(*host), "step 3");
    // The widths are read without letting the 0.2 s ease pass, so an animated jump would show
    // values between 5 and 14.
    EXPECT_EQ(dotWidths(*host), (std::vector<double>{5, 5, 5, 14})) << "at once, without easing";
    clickScene(*host);
    EXPECT_EQ(play(*host, 4), (std::vector<std::string>{"step 3", "step 3", "step 3", "step 3"}));
    desktop.workspace().setReduceMotion(false);
    clock.runUntilIdle();
    // The held last step has no rest used up, so playing on spends two rest ticks there and the
    // third tick wraps to step 0.
    EXPECT_EQ(play(*host, 3), (std::vector<std::string>{"step 3", "step 3", "step 0"}))
        << "plays on from there";
}

TEST_F(V4HomeStageTest, AMinimisedWindowStopsTheSceneAndRestoringItGoesOnFromTheSameStep) {
    auto host = stage();
    into();
    clock.advance(1.5);
    host->window().miniaturize();
    clock.runUntilIdle();
    // Six seconds pass while minimised, enough for a full rest and a restart if the timer still
    // ran.
    EXPECT_EQ(play(*host, 4), (std::vector<std::string>{"step 1", "step 1", "step 1", "step 1"}));
    // A click while the window is minimised must change nothing: a restart would show step 0 after
    // the window returns.
    clickScene(*host);
    host->window().deminiaturize();
    clock.runUntilIdle();
    EXPECT_EQ(shown(*host), "step 1");
    into();
    // The timer begins a new period when the window comes back, so step 2 arrives 1.5 s later,
    // however long the window was away.
    EXPECT_EQ(play(*host, 2), (std::vector<std::string>{"step 2", "step 3"}));
}

TEST_F(V4HomeStageTest, AMeasuringCopyHoldsItsLastStepAndWatchesNoWindow) {
    auto host = stage(true);
    EXPECT_EQ(shown(*host), "step 3");
    EXPECT_EQ(host->dump().find("visibility-probe"), std::string::npos) << host->dump();
    // The copy takes no clicks and has no ticks, so its step, and with it the size it reports,
    // stays put.
    clickScene(*host);
    EXPECT_EQ(play(*host, 2), (std::vector<std::string>{"step 3", "step 3"}));
    // The ordinary stage does have the probe in its dump, which shows that the search above would
    // have found one.
    EXPECT_NE(stage(false)->dump().find("visibility-probe"), std::string::npos);
}

TEST_F(V4HomeStageTest, AMeasuringCopyIsAsLargeAsTheStageHoldingItsFinishedScene) {
    // One line more at each step: a copy measured at another step, or laid out otherwise, differs.
    const V4HomeScene growing{3, [](const V4SceneFrame& f) {
                                  std::vector<ui::View> lines;
                                  for (int line = 0; line <= f.step; ++line) {
                                      lines.push_back(ui::Text::verbatim("line " + std::to_string(line)));
                                  }
                                  return ui::View(ui::VStack({}, std::move(lines)));
                              }};
    auto stageOf = [&](bool sizing, const char* name) {
        return ui::View(V4HomeStage{{V4HomeFeature::polish, true, true, false},
                                    InterfaceText::verbatim("Fixes what you wrote."),
                                    growing,
                                    ui::Text::verbatim("footer"),
                                    light,
                                    sizing})
            .fixedSize(false, true)
            .accessibilityIdentifier(name);
    };
    // The stage on show would start at step 0 with one line. Reduce motion holds it on its last
    // step, so both draw three lines and their sizes can be compared.
    desktop.workspace().setReduceMotion(true);
    // The window is 832 wide and the spacing 0, so the two stages share it at 416 each. Text that
    // wrapped at unequal widths would make the heights differ for another reason.
    auto host = show(ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 0},
                                {stageOf(true, "copy"), stageOf(false, "shown")}),
                     {{100, 100}, {832, 600}});
    clock.runUntilIdle();
    host->layoutIfNeeded();
    const ui::Node* copy = host->find("copy");
    const ui::Node* stageOnShow = host->find("shown");
    ASSERT_TRUE(copy && stageOnShow);
    EXPECT_EQ(copy->frame().size, stageOnShow->frame().size);
    EXPECT_GT(copy->frame().size.height, 120) << "the header, three lines and the footer";
}

TEST_F(V4HomeStageTest, OnAStandOnlyTheStageOnShowRecordsWhereItsFooterIs) {
    platform::Environment::current().set("MARLET_STAND_MIC", "");
    // The recorded frames are static state shared by all stages, so they are cleared before the
    // loop and again at the end, to keep one test's frames out of another.
    V4HomeProbe::setFrames({});
    // The copy goes first: in the other order the frame recorded by the stage on show would still
    // be there when the copy is checked.
    for (const bool sizing : {true, false}) {
        auto host = show(V4HomeStage{{V4HomeFeature::polish, true, true, false},
                                     InterfaceText::verbatim("Fixes what you wrote."),
                                     namingScene(2),
                                     homeProbe(ui::Text::verbatim("footer"), "probe-footer"),
                                     light,
                                     sizing},
                         {{100, 100}, {416, 420}});
        host->layoutIfNeeded();
        EXPECT_EQ(V4HomeProbe::frames().contains("probe-footer"), !sizing) << (sizing ? "copy" : "on show");
    }
    V4HomeProbe::setFrames({});
}

TEST_F(V4HomeStageTest, OnAStandTheSceneIsHeldOnItsStepOrFinished) {
    auto& environment = platform::Environment::current();
    environment.set("MARLET_STAND_HOME_STEP", "1");
    // The step variable is read only on a stand, so here the stage plays from step 0 although step
    // 1 is asked for.
    EXPECT_EQ(shown(*stage()), "step 0") << "the step alone is no stand";
    environment.set("MARLET_STAND_MIC", "");
    struct Case {
        std::optional<std::string> step;
        std::string shown;
    };
    // Without a step the scene is held on its last one, 3. Numbers out of range are clamped, -3 to
    // 0 and 99 to 3. Text that is not wholly a number counts as no step, so "2a" gives 3 and not
    // 2.
    const Case cases[] = {
        {std::nullopt, "step 3"}, {"1", "step 1"}, {"-3", "step 0"}, {"99", "step 3"}, {"2a", "step 3"}};
    for (const Case& c : cases) {
        environment.set("MARLET_STAND_HOME_STEP", c.step);
        auto host = stage();
        EXPECT_EQ(shown(*host), c.shown) << c.step.value_or("(none)");
        // Neither a click nor two ticks may move a held scene, whichever step it is held on.
        clickScene(*host);
        EXPECT_EQ(play(*host, 2), (std::vector<std::string>(2, c.shown))) << c.step.value_or("(none)");
    }
}

TEST_F(V4HomeStageTest, ARestTickOnTheFinishedSceneDrawsNothingAgain) {
    // Shared, because the draw function is copied into the stage while the test goes on reading
    // and resetting the same counter.
    auto draws = std::make_shared<int>(0);
    const V4HomeScene naming = namingScene(2);
    V4HomeScene counted{2, [draw = naming.draw, draws](const V4SceneFrame& f) {
                            ++*draws;
                            return draw(f);
                        }};
    auto host = show(V4HomeStage{{V4HomeFeature::polish, true, true, false},
                                 InterfaceText(),
                                 counted,
                                 ui::Text::verbatim("footer"),
                                 light,
                                 false},
                     {{100, 100}, {416, 420}});
    clock.advance(3.1); // the last step came at 1.5 and its animation ended with the first rest tick
    host->layoutIfNeeded();
    *draws = 0;
    // This passes the tick at 4.5 s, the second rest tick. Step and cycle stay as they are, so
    // nothing the scene draws from has changed.
    clock.advance(1.5);
    host->layoutIfNeeded();
    EXPECT_EQ(*draws, 0);
    // The tick at 6.0 s wraps to step 0, which shows that the counter does see a redraw.
    clock.advance(1.5);
    host->layoutIfNeeded();
    EXPECT_GT(*draws, 0) << "starting over draws the first step";
    EXPECT_EQ(shown(*host), "step 0");
}

TEST_F(V4HomeStageTest, TheCardsTopEdgeIsABandOfTheFeaturesTint) {
    const ui::Rgba tint = marlet::tint(V4HomeFeature::polish, light).resolve(ui::ColorScheme::light, {});
    ui::ImageRenderer renderer(V4HomeStage{{V4HomeFeature::polish, true, true, false},
                                           InterfaceText(),
                                           namingScene(2),
                                           ui::Text::verbatim("footer"),
                                           light,
                                           false});
    const ui::Bitmap card = renderer.render({416, 420}, 2, ui::Color::white());
    // The three channel differences are added up, so small rounding from rendering passes but a
    // blend with the card's background does not.
    auto near = [&tint](const ui::Rgba& pixel) {
        return std::abs(pixel.r - tint.r) + std::abs(pixel.g - tint.g) + std::abs(pixel.b - tint.b) < 0.1;
    };
    // At scale 2 the image is 832 pixels wide, so column 416 is its middle. Row 1 lies within the
    // band's first 4 pixels, and row 12 is 6 points down, below it.
    EXPECT_TRUE(near(card.pixel(416, 1))) << card.pixel(416, 1).hex();
    EXPECT_FALSE(near(card.pixel(416, 12))) << "the band is 2 points high: " << card.pixel(416, 12).hex();
}

TEST_F(V4HomeStageTest, TheStepDotsMarkTheStepOnShow) {
    auto host = stage();
    clock.advance(1.5);
    clock.advance(0.1);
    const std::vector<double> easing = dotWidths(*host);
    // Checked before indexing: a missing dot has to stop the test here, not read past the end.
    ASSERT_EQ(easing.size(), 4u);
    // 0.1 s after the tick is half of the ease, so the second dot is on its way from 5 to 14. By
    // 0.5 s it has arrived.
    EXPECT_GT(easing[1], 5);
    EXPECT_LT(easing[1], 14) << "the dots ease over 0.2 s";
    clock.advance(0.4);
    EXPECT_EQ(dotWidths(*host), (std::vector<double>{5, 14, 5, 5}));
}

} // namespace
