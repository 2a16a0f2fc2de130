/*
 * Exercises the tour's small controls in a hosted view: the voice wave, the model progress bar,
 * the primary button, its surface and the window buttons. Time moves only when a test advances the
 * fixture's clock, so animated values can be read at chosen moments. Most checks read frames and
 * attributes of the view tree or search its text dump, so they depend on the dump's format. Where
 * a change of input matters, a published value drives a small local view that stays on screen.
 */
#include "onboarding/views/OnboardingActionSurface.hpp"
#include "onboarding/views/OnboardingModelProgress.hpp"
#include "onboarding/views/OnboardingPrimaryAction.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingVoiceWave.hpp"
#include "onboarding/views/OnboardingWindowControls.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/WindowButtonControl.hpp"
#include "tests/support/VerbatimText.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

namespace ui = platform::ui;
using Phase = VoiceModelPreparationPhase;

class OnboardingControlsTest : public testing::OnboardingViewTest {
protected:
    // The text colours of the light skin, which the tests pass wherever a control wants a `Water`.
    Water text() { return OnboardingSkin{false}.text(); }

    // The bars' heights, left to right.
    std::vector<double> bars(HostingWindow& host) {
        // The bars carry no identifier, so they are recognised by the start of their dump line;
        // the hosted view must therefore hold no other continuous capsule.
        std::vector<double> heights;
        for (ui::Node* n : ui::findAll(*host.graph().root(), [](const ui::Node& n) {
                 return ui::dumpLine(n).starts_with("capsule(continuous)");
             })) {
            heights.push_back(n->frame().size.height);
        }
        return heights;
    }
    // Motion allowed by the app and the system's reduce motion setting are set apart from each
    // other, because the wave has to respect both.
    ui::View wave(bool motion, bool reduce = false) {
        return ui::View(OnboardingVoiceWave{ui::Color::white(), motion})
            .environment([reduce](ui::Environment& e) { e.reduceMotion = reduce; });
    }
};

TEST_F(OnboardingControlsTest, TheWaveSwingsEachBarToItsMirrorOnlyWithMotion) {
    const std::vector<double> rest{8, 17, 11, 21, 9};
    // The mirror is 23 - h / 2: 8 gives 19, 17 gives 14.5 and 21 gives 12.5, so short bars grow
    // and tall ones shrink. For 40 the formula gives 3, which the lower limit lifts to 7.
    std::vector<double> swung;
    for (double h : rest) {
        swung.push_back(OnboardingVoiceWave::swungHeight(h));
    }
    EXPECT_EQ(swung, (std::vector<double>{19, 14.5, 17.5, 12.5, 18.5}));
    EXPECT_EQ(OnboardingVoiceWave::swungHeight(40), 7) << "never below 7 points";

    // Each pair leaves one reason to stand still: motion not allowed, or motion allowed but
    // reduced. Half a second is long enough for a swing to show if there were one.
    for (auto [motion, reduce] : {std::pair{false, false}, std::pair{true, true}}) {
        auto still = showView(wave(motion, reduce), {60, 30});
        clock.advance(0.5);
        EXPECT_EQ(bars(*still), rest) << "motion " << motion << ", reduce motion " << reduce;
        still->window().close();
    }
    auto moving = showView(wave(true), {60, 30});
    // The first bar takes 0.55 s for one way, the fifth 0.55 + 4 * 0.08 = 0.87 s. At 0.55 s the
    // first is therefore at its mirror of 19 while the last is still between 9 and 18.5.
    clock.advance(0.55);
    std::vector<double> now = bars(*moving);
    EXPECT_NEAR(now[0], 19, 0.01) << "the first bar's run takes 0.55 s";
    EXPECT_GT(now[4], 9) << "the last one is still on its way";
    EXPECT_LT(now[4], 18.5);
    // The repeat runs backwards on its second pass, so after another 0.55 s the first bar is at
    // its resting 8 again instead of having jumped there.
    clock.advance(0.55);
    EXPECT_NEAR(bars(*moving)[0], 8, 0.01) << "and back";
}

TEST_F(OnboardingControlsTest, TheProgressFillsItsFractionAndSweepsItsDotOnlyWhilePreparing) {
    // The expected fill follows the phase first and the value second. Downloading and failed show
    // the fraction, so 0.4 of 200 is 80 and 1.5 is held at 200; verifying, loading and ready fill
    // the bar whatever the value; idle at 0.01 would be 2 and is lifted to 7. The dot is missing
    // only for failed and ready, and ready alone has the smaller glow.
    struct Case {
        Phase phase;
        double value;
        double fill;
        bool dot;
        std::string glow;
    };
    // 200 points wide: 0.025 of it is 5, so the least fill of 7 shows.
    for (const Case& c :
         {Case{Phase::downloading, 0, 7, true, " 8 0,0"}, Case{Phase::downloading, 1.5, 200, true, " 8 0,0"},
          Case{Phase::downloading, 0.5, 100, true, " 8 0,0"},
          Case{Phase::verifying, 0.2, 200, true, " 8 0,0"}, Case{Phase::loading, 0, 200, true, " 8 0,0"},
          Case{Phase::failed, 0.4, 80, false, " 8 0,0"}, Case{Phase::ready, 0.3, 200, false, " 5 0,0"},
          Case{Phase::idle, 0.01, 7, true, " 8 0,0"}}) {
        auto host =
            showView(ui::View(OnboardingModelProgress{c.phase, c.value, text()}).frame(200, 5), {200, 5});
        clock.advance(0.3); // past the fill's 0.28 s
        const ui::Node& fill = node(*host, "onboarding-model-progress-fill");
        EXPECT_DOUBLE_EQ(fill.frame().size.width, c.fill) << static_cast<int>(c.phase) << " " << c.value;
        // The colour of the glow is part of the expectation too: ready uses the fainter 0.42, the
        // other phases 0.64. It is resolved to hex because the dump writes colours that way.
        const ui::Color glow = text().accent2().opacity(c.phase == Phase::ready ? 0.42 : 0.64);
        EXPECT_NE(dumpOf(const_cast<ui::Node&>(fill))
                      .find("shadow=" + glow.resolve(ui::ColorScheme::light, {}).hex() + c.glow),
                  std::string::npos)
            << dumpOf(const_cast<ui::Node&>(fill));
        EXPECT_EQ(host->find("onboarding-model-progress-dot") != nullptr, c.dot);
        host->window().close();
    }

    auto sweeping =
        showView(ui::View(OnboardingModelProgress{Phase::downloading, 0.5, text()}).frame(200, 5), {200, 5});
    // Half of 200 points is a fill of 100, so after one sweep the dot's offset is 100 - 7 = 93,
    // which puts its right edge at the end of the fill. The second sweep brings it back to 0.
    clock.advance(OnboardingModelProgress::sweepSeconds);
    EXPECT_NEAR(node(*sweeping, "onboarding-model-progress-dot").attributes().offset.x, 100 - 7, 0.01)
        << "the dot at the fill's end after one sweep";
    clock.advance(OnboardingModelProgress::sweepSeconds);
    EXPECT_NEAR(node(*sweeping, "onboarding-model-progress-dot").attributes().offset.x, 0, 0.01)
        << "and back";

    // The phase is declared before the host, so it outlives the view that keeps a pointer to it.
    // The bar is first shown while ready, without a dot, and then switched to downloading in
    // place.
    ui::Published<Phase> phase{Phase::ready};
    struct Bar {
        ui::Published<Phase>* phase;
        Water w;
        ui::View body() const {
            return ui::View(OnboardingModelProgress{phase->get(), 0.5, w}).frame(200, 5);
        }
    };
    auto late = showView(Bar{&phase, text()}, {200, 5});
    phase.set(Phase::downloading);
    // The dot exists by now, since `node` finds it, but its offset is still 0 after 0.6 s.
    clock.advance(0.6);
    EXPECT_EQ(node(*late, "onboarding-model-progress-dot").attributes().offset.x, 0)
        << "a bar that came into view while ready never sweeps";
}

TEST_F(OnboardingControlsTest, ThePrimaryActionActsOnlyWhileEnabledAndPointsOnInTheLayoutDirection) {
    int clicks = 0;
    // The button starts disabled and is switched on later in the same host, so the test covers the
    // change as well as both states.
    ui::Published<bool> enabled{false};
    struct Action {
        ui::Published<bool>* enabled;
        int* clicks;
        Water w;
        ui::View body() const {
            return ui::View(OnboardingPrimaryAction{"Next"_words, enabled->get(), w,
                                                    [clicks = clicks] { ++*clicks; }})
                .accessibilityIdentifier("primary");
        }
    };
    auto host = showView(ui::View(Action{&enabled, &clicks, text()}).padding(30), {240, 110});
    // The click is sent to the disabled button on purpose; the counter must stay at 0.
    click(*host, "primary");
    EXPECT_EQ(clicks, 0);
    const std::string faint = host->dump();
    // Disabled shows as an opacity of 0.42 on a button that keeps its full size, 178 by 48, at the
    // padding's offset of 30.
    EXPECT_NE(faint.find("opacity=0.42"), std::string::npos) << faint;
    EXPECT_NE(faint.find("(30, 30, 178, 48)"), std::string::npos);
    EXPECT_NE(faint.find("text \"→\""), std::string::npos);
    enabled.set(true);
    // The change reaches the view only when the clock runs, so a click sent before this could
    // still meet the disabled button.
    clock.runUntilIdle();
    click(*host, "primary");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(host->dump().find("opacity=0.42"), std::string::npos);

    // The arrow is chosen by layout direction, so right to left the same button shows the opposite
    // one.
    auto mirrored = showView(ui::View(Action{&enabled, &clicks, text()}), {178, 48}, ui::ColorScheme::light,
                             ui::LayoutDirection::rightToLeft);
    EXPECT_NE(mirrored->findText("←"), nullptr);
}

// However long its title, the button keeps its margins on both sides: a long title shrinks into the
// room between them, whole on one line, and a short one stands in the middle.
TEST_F(OnboardingControlsTest, ThePrimaryActionsTitleKeepsItsMarginsOnBothSides) {
    struct Action {
        std::string title;
        Water w;
        ui::View body() const {
            return ui::View(OnboardingPrimaryAction{InterfaceText::verbatim(title), true, w, [] {}})
                .accessibilityIdentifier("primary");
        }
    };
    struct Case {
        std::string title;
        bool fillsTheRow; // too long for the button less its 14-point margins, so shrunk to them
    };
    // The button is 178 wide, so the title and its arrow have 178 - 2 * 14 = 150 points between
    // the margins. "Next" needs less and is centred, the other three need more and are shrunk to
    // fit.
    for (const Case& c : {Case{"Next", false}, Case{"Download and start", true},
                          Case{"Скачать и начать", true}, Case{"Continue to the last step", true}}) {
        auto host = showView(ui::View(Action{c.title, text()}).padding(30), {240, 110});
        // The search includes both quotation marks around the text, so a title that was cut short
        // or split over two lines is not found and the assertion below fails.
        auto drawn = [&](const std::string& text) {
            std::vector<ui::Node*> found = ui::findAll(node(*host, "primary"), [&](const ui::Node& n) {
                return ui::dumpLine(n).starts_with("text \"" + text + "\"");
            });
            return found.empty() ? nullptr : found.front();
        };
        const ui::Node* shown = drawn(c.title);
        const ui::Node* arrow = drawn("→");
        ASSERT_NE(shown, nullptr) << c.title << ": whole on one line";
        ASSERT_NE(arrow, nullptr);
        // The button spans 30 to 30 + 178 = 208. The leading gap is measured from its left edge to
        // the title and the trailing one from the arrow to its right edge.
        const double leading = shown->frame().minX() - 30, trailing = 208 - arrow->frame().maxX();
        // Compares two booleans: a gap of exactly 14 is required for the long titles and ruled out
        // for the short one.
        EXPECT_EQ(std::abs(leading - 14) < 0.01, c.fillsTheRow) << c.title << " " << leading;
        EXPECT_GT(leading, 14 - 0.01) << c.title;
        EXPECT_NEAR(leading, trailing, 0.01) << c.title;
    }
}

TEST_F(OnboardingControlsTest, UnderAUnifiedAppearanceTheActionSurfaceIsTheFlatPrimaryColour) {
    const Water dark(true, MarletMaterialPalette::current(), true);
    // Makes sure that the material really counts as unified, as otherwise the checks on the flat
    // colour would test the wrong branch.
    ASSERT_TRUE(dark.unified());
    auto flat =
        showView(ui::View(OnboardingActionSurface{dark}).frame(178, 48), {178, 48}, ui::ColorScheme::dark);
    // One flat rectangle in the palette's primary colour must cover the whole surface, with no
    // radial gradient left in the tree; the ordinary light `Water` below has to show one, which
    // proves that the search word fits the dump.
    const std::string shown = flat->dump();
    EXPECT_NE(shown.find("rectangle (0, 0, 178, 48) fill=" +
                         dark.settingsPalette().pri.resolve(ui::ColorScheme::dark, {}).hex()),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("radial"), std::string::npos);
    auto deep = showView(ui::View(OnboardingActionSurface{text()}).frame(178, 48), {178, 48});
    EXPECT_NE(deep->dump().find("radial("), std::string::npos) << "the lit water backdrop";
}

// The buttons reach the closures of the latest view value; before the first update they do nothing.
TEST_F(OnboardingControlsTest, TheWindowControlsSendClicksToTheNewestClosures) {
    // The default closures are empty lambdas and not empty `std::function` objects, which would
    // throw when called.
    OnboardingWindowControls::Coordinator fresh;
    fresh.closeClicked();
    fresh.minimizeClicked();

    // The number is copied into the closures each time `body` runs, so a log entry tells which
    // view value its closure came from.
    ui::Published<int> generation{1};
    std::vector<std::string> log;
    struct Controls {
        ui::Published<int>* generation;
        std::vector<std::string>* log;
        ui::View body() const {
            const std::string g = std::to_string(generation->get());
            return ui::View(OnboardingWindowControls{[log = log, g] { log->push_back("close " + g); },
                                                     [log = log, g] { log->push_back("minimize " + g); }})
                .padding(ui::EdgeInsets{13, 14, 0, 0});
        }
    };
    auto host = showView(Controls{&generation, &log}, {80, 40});
    click(*host, "onboarding-close");
    // The same host gets new closures here. "close 2" in the log shows that the existing button
    // reached the newer ones, and "close 1" that the first click had used the older.
    generation.set(2);
    clock.runUntilIdle();
    click(*host, "onboarding-close");
    click(*host, "onboarding-minimize");
    EXPECT_EQ(log, (std::vector<std::string>{"close 1", "close 2", "minimize 2"}));

    const ui::Node& close = node(*host, "onboarding-close");
    const ui::Node& minimize = node(*host, "onboarding-minimize");
    // The padding of 13 and 14 moves the control's corner: close stands at 14 + 0 and minimise at
    // 14 + 20 = 34. Both are 16 high like the control, so centring adds nothing to y.
    EXPECT_EQ(close.frame(), (ui::Rect{{14, 13}, {14, 16}}));
    EXPECT_EQ(minimize.frame(), (ui::Rect{{34, 13}, {14, 16}}));
    auto* closeButton = static_cast<ui::WindowButtonControl*>(ui::hostedControl(close));
    auto* minimizeButton = static_cast<ui::WindowButtonControl*>(ui::hostedControl(minimize));
    EXPECT_EQ(closeButton->tooltip, "Закрыть");
    EXPECT_EQ(closeButton->accessibilityLabel, "Закрыть");
    // Only the close button is given a tooltip and a label by the app; the minimise button keeps
    // its empty ones.
    EXPECT_EQ(minimizeButton->tooltip, "");
    EXPECT_EQ(minimizeButton->accessibilityLabel, "");

    // Which kinds are offered is asked while `body` runs, so the change is made first and a new
    // host is shown after it.
    ui::StandardWindowButtons::current().setOffered(ui::WindowButtonControl::Kind::close, false);
    auto without = showView(Controls{&generation, &log}, {80, 40});
    EXPECT_EQ(without->find("onboarding-close"), nullptr);
    ASSERT_NE(without->find("onboarding-minimize"), nullptr);
    EXPECT_EQ(node(*without, "onboarding-minimize").frame().minX(), 14 + 20) << "the other keeps its place";
}

} // namespace
} // namespace marlet
