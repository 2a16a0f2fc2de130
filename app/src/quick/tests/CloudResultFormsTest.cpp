/*
 * Follows the result window through its forms (waiting card, stream, finished answer and error)
 * and checks the panel's frames, the text on the card and the spark that marks an arrival. Time
 * moves only when a test advances the clock, so a frame can be read in the middle of an animation.
 * The forms replace one another in one shared window, so many checks are about what the next form
 * must keep, such as the frame, or drop, such as a hint or a cancel callback.
 */
#include "platform/desktop/Screens.hpp"
#include "platform/ui/Hosting.hpp"
#include "quick/CloudResultWindow.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

class CloudResultFormsTest : public testing::AppUiTest {
protected:
    CloudResultWindow& window = CloudResultWindow::shared();
    ScreenReplyActivityState activity;
    int streamingCancels = 0;

    void SetUp() override {
        testing::AppUiTest::SetUp();
        platform::Screen screen = platform::Screens::builtInDisplay();
        // The expected frames come from this screen: a card ends 16 points before the right edge,
        // so one 300 wide starts at 1440 - 16 - 300 = 1124, one 420 wide at 1004 and one 520 wide
        // at 904.
        screen.frame = {{0, 0}, {1440, 900}};
        screen.visibleFrame = {{0, 0}, {1440, 875}};
        desktop.screens().setScreens({screen});
        moveMouse({700, 400});
    }
    platform::Window& panel() { return window.panel()->window(); }
    CloudResultRequest request(std::string text = "Ответ") {
        return {.title = "Ответ"_words, .text = std::move(text), .primaryTitle = "Вставить"_words};
    }
    // Seconds into the spark's run at which its curve has brought it `through` its key frames.
    static double momentOf(const ui::Layer& spark, double through) {
        const ui::KeyframeAnimation& run = spark.animations().at("marlet-arrival.opacity");
        const ui::Animation pace = run.pace.value_or(ui::Animation::linear(run.duration));
        double early = 0;
        double late = pace.totalDuration();
        // Inverts the pace curve by bisection, which works because progress rises with time: each
        // step keeps the half that holds the moment sought. Without a pace the run is linear and
        // the answer is that share of its duration.
        for (int step = 0; step < 60; ++step) {
            const double middle = (early + late) / 2;
            (pace.progress(middle) < through ? early : late) = middle;
        }
        return early;
    }
    // Runs the clock in small steps and answers the frame at each.
    platform::Rect after(double seconds) {
        clock.advance(seconds);
        return panel().frame();
    }
};

TEST_F(CloudResultFormsTest, TheWaitingCardSitsInTheCornerAndGrowsIntoTheResult) {
    const auto frame = window.showWaiting(activity, [this] { ++streamingCancels; });
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (platform::Rect{{1124, 16}, {300, 40}}));
    // The waiting card can't take the keyboard from the application in use; later tests show a
    // result and an error becoming key.
    EXPECT_FALSE(panel().canBecomeKey());
    EXPECT_EQ(panel().title(), "Готовлю запрос");
    EXPECT_EQ(panel().minSize(), (platform::Size{300, 40}));

    window.present(request());
    EXPECT_EQ(panel().frame(), *frame) << "the result moves from the waiting card";
    EXPECT_EQ(panel().alphaValue(), 1) << "no arrival after a visible waiting card";
    // At 0.16 s the card is still growing, so its width lies between the two forms; 0.36 s in all
    // is enough to reach the end.
    const platform::Rect midway = after(0.16);
    EXPECT_GT(midway.size.width, 300);
    EXPECT_LT(midway.size.width, 420);
    const platform::Rect end = after(0.2);
    EXPECT_EQ(end, (platform::Rect{{1004, 16}, {420, 220}}));
    EXPECT_EQ(streamingCancels, 0);
    EXPECT_EQ(window.arrivalSpark(), nullptr);
}

TEST_F(CloudResultFormsTest, TheFinalAnswerKeepsTheStreamingFrameAndOnlyGrowsIt) {
    window.showWaiting(activity, [this] { ++streamingCancels; });
    window.showStreaming("Начало", "Почта", [this] { ++streamingCancels; });
    clock.advance(0.4);
    EXPECT_EQ(panel().frame(), (platform::Rect{{904, 16}, {520, 315}}));
    EXPECT_FALSE(window.isKeyWindow());
    EXPECT_FALSE(window.state().isEditable.get());
    EXPECT_TRUE(window.isShowingResult());

    std::string longer;
    // Enough words to need more than 315 points of height. Origin and width must hold while the
    // card grows, so the text being read does not shift sideways.
    for (int i = 0; i < 300; ++i) {
        longer += "строка ";
    }
    window.present(request(longer));
    const platform::Rect start = panel().frame();
    EXPECT_EQ(start, (platform::Rect{{904, 16}, {520, 315}}));
    const platform::Rect grown = after(0.2);
    EXPECT_EQ(grown.origin, start.origin);
    EXPECT_EQ(grown.size.width, 520);
    EXPECT_GT(grown.size.height, 315);
    EXPECT_TRUE(window.isKeyWindow());
    EXPECT_EQ(window.arrivalSpark(), nullptr) << "no arrival after a stream";
    EXPECT_EQ(streamingCancels, 0);
}

TEST_F(CloudResultFormsTest, ChunksResizeThePanelAtMostEveryFifthOfASecond) {
    window.showStreaming("Начало", "Почта", [this] { ++streamingCancels; });
    // The first stream has already measured once or more, so the checks below use the difference.
    const int first = window.measurements();
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "ещё немного текста, ";
        window.showStreaming(text, "Почта", [this] { ++streamingCancels; });
        clock.advance(0.05);
    }
    clock.advance(0.3);
    // Ten chunks in half a second: a relayout at most every 0.2 s.
    EXPECT_GE(window.measurements() - first, 2);
    EXPECT_LE(window.measurements() - first, 3);
    EXPECT_EQ(window.state().incoming.get(), text) << "the text changes at every chunk";

    // closeIfWaiting passes over a stream. The close button does end it, and the callbacks of the
    // eleven showStreaming calls do not add up: only one cancel is counted.
    window.closeIfWaiting();
    EXPECT_TRUE(window.isVisible());
    click(window.panel()->host(), "cloud-result-close");
    EXPECT_EQ(streamingCancels, 1);
    EXPECT_EQ(logCount("result window: closed (✕)"), 1);
}

TEST_F(CloudResultFormsTest, OnlyAShownRequestOrAStreamCountsAsAResult) {
    window.showWaiting(activity, [] {});
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isShowingResult()) << "the waiting card";
    window.showStreaming("Начало", "", [] {});
    EXPECT_TRUE(window.isShowingResult());
    // An error replaces the stream, so the answer turns false again although the window stays
    // visible.
    window.showError("Сеть недоступна"_words, false, false);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isShowingResult()) << "an error";
    window.present(request());
    EXPECT_TRUE(window.isShowingResult());
    window.close();
    EXPECT_FALSE(window.isShowingResult());
}

TEST_F(CloudResultFormsTest, AStreamShowsNeitherTheOldHintNorItsActions) {
    auto warned = request();
    // The request must first put a hint on the card; without the assertion below, finding no hint
    // during the stream would prove nothing.
    warned.needsConfirmation = true;
    window.present(std::move(warned));
    clock.advance(0.7);
    const std::string hint = window.state().hint.get().resolved();
    ASSERT_NE(window.panel()->host().findText(hint), nullptr) << "the status line shows the hint";
    window.showStreaming("Начало", "", [] {});
    window.panel()->host().layoutIfNeeded();
    EXPECT_EQ(window.panel()->host().findText(hint), nullptr);
    EXPECT_EQ(window.panel()->host().find("cloud-result-primary"), nullptr);
    EXPECT_FALSE(window.state().needsConfirmation.get()) << "the stream's status is not in warning colours";
}

// An error's words are the card's text only while the error shows: a later stream, result or waiting
// card keeps its own text when the interface language changes.
TEST_F(CloudResultFormsTest, AChangeOfLanguageReadsAnErrorAgainButLeavesWhatCameAfterIt) {
    // The closure picks the words whenever the text is read, which is how an error already on the
    // card can change its language.
    auto error = InterfaceText::written(
        [] { return ui::Hosting::current().interfaceLanguage() == "en" ? "No network" : "Сеть недоступна"; });
    ui::Hosting::current().setInterfaceLanguage("ru");
    window.showError(error, false, false);
    EXPECT_EQ(window.state().currentText(), "Сеть недоступна");
    ui::Hosting::current().setInterfaceLanguage("en");
    EXPECT_EQ(window.state().currentText(), "No network") << "the error reads in the new language";
    const std::function<void()> after[] = {
        [&] { window.showStreaming("Начало ответа", "", [] {}); },
        [&] { window.present(request("Готовый ответ")); },
        [&] { window.showWaiting(activity, [] {}); },
    };
    for (const auto& next : after) {
        // Each round starts from an error, so a leftover link to it would show: the switch of
        // language would then replace the next form's text. The switch goes to whichever language
        // is not current, as rounds leave it changed.
        window.showError(error, false, false);
        next();
        const std::string shown = window.state().currentText();
        ui::Hosting::current().setInterfaceLanguage(
            ui::Hosting::current().interfaceLanguage() == "en" ? "ru" : "en");
        EXPECT_EQ(window.state().currentText(), shown);
    }
}

TEST_F(CloudResultFormsTest, CloseIfActiveClosesOnlyAStream) {
    window.present(request());
    window.closeIfActive();
    EXPECT_TRUE(window.isVisible());
    window.showStreaming("Ответ", "", [] {});
    window.closeIfActive();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CloudResultFormsTest, TheErrorFormHasItsDefaultsAndCallsNothingOnEscape) {
    window.showWaiting(activity, [this] { ++streamingCancels; });
    // The first flag decides the settings button: present here with true, absent after the last
    // call with false.
    window.showError("Сеть недоступна"_words, true, false);
    EXPECT_EQ(window.state().title.get().resolved(), "Облако не выполнило просьбу");
    EXPECT_EQ(window.state().hint.get().resolved(), "Esc — закрыть · надиктовка цела, она в истории");
    EXPECT_TRUE(window.state().needsConfirmation.get());
    EXPECT_FALSE(window.state().showsActions.get());
    EXPECT_EQ(panel().title(), "Marlet — не получилось");
    EXPECT_NE(window.panel()->host().find("cloud-result-settings"), nullptr);
    EXPECT_EQ(window.panel()->host().find("cloud-result-primary"), nullptr);
    clock.advance(0.4);
    EXPECT_EQ(panel().frame(), (platform::Rect{{1004, 16}, {420, 220}}));
    ASSERT_TRUE(window.isKeyWindow());
    // Key events go to the key window, so the assertion before this must hold for Escape, key code
    // 53, to reach the card.
    desktop.inputEvents().tapKey(53);
    clock.runUntilIdle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(streamingCancels, 0) << "the waiting card's cancel went with it";

    window.showError("Снова"_words, false, false);
    EXPECT_EQ(window.panel()->host().find("cloud-result-settings"), nullptr);
}

TEST_F(CloudResultFormsTest, AHiddenPanelGlidesInWithASparkThatIsGoneAfterItsClean) {
    window.present(request());
    const platform::Rect target{{1004, 16}, {420, 220}};
    // The glide starts 22 points to the right of the target (1026 - 1004) and 14 lower in y (2 -
    // 16), fully transparent.
    EXPECT_EQ(panel().frame(), (platform::Rect{{1026, 2}, {420, 220}}));
    EXPECT_EQ(panel().alphaValue(), 0);
    auto spark = window.arrivalSpark();
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(window.sparkRoot()->sublayers().size(), 1u);
    clock.advance(0.7);
    EXPECT_EQ(panel().frame(), target);
    EXPECT_EQ(panel().alphaValue(), 1);
    // The panel has arrived but the spark is still there; its removal falls between 0.7 and 0.81
    // s.
    EXPECT_NE(window.arrivalSpark(), nullptr);
    clock.advance(0.11);
    EXPECT_EQ(window.arrivalSpark(), nullptr);
    EXPECT_TRUE(window.sparkRoot()->sublayers().empty());

    window.present(request("Второй"));
    EXPECT_EQ(window.arrivalSpark(), nullptr) << "a visible panel plays no arrival";
}

// The spark's flash runs on its group's curve, quick at first: it is brightest well before a quarter
// of its time, when it is already fading and grown.
TEST_F(CloudResultFormsTest, TheSparkFlashesEarlyOnItsGroupsCurve) {
    window.present(request());
    auto spark = window.arrivalSpark();
    ASSERT_NE(spark, nullptr);
    const double begin = spark->animations().at("marlet-arrival.opacity").beginTime;
    double brightest = 0;
    double brightestAt = 0;
    // Samples the 0.72 s run every 2 ms to find its peak. The opacity peaks at key time 0.24,
    // which a linear pace would reach at 0.173 s; the group's curve has to bring it before 0.72 *
    // 0.12 = 0.086 s.
    for (double at = 0; at <= 0.72; at += 0.002) {
        const double opacity = spark->value("opacity", begin + at);
        if (opacity > brightest) {
            brightest = opacity;
            brightestAt = at;
        }
    }
    EXPECT_NEAR(brightest, 0.92, 0.01);
    EXPECT_LT(brightestAt, 0.72 * 0.12);
    EXPECT_LT(spark->value("opacity", begin + 0.72 * 0.24), 0.6);
    EXPECT_GT(spark->value("scale", begin + 0.72 * 0.24), 1.2);
    for (const char* key : {"marlet-arrival.opacity", "marlet-arrival.scale", "marlet-arrival.rotation"}) {
        EXPECT_EQ(spark->animations().at(key).pace, spark->animations().at("marlet-arrival.opacity").pace)
            << key << ": one curve for the group";
    }
}

TEST_F(CloudResultFormsTest, ASecondArrivalReplacesTheSparkAndOutlivesTheFirstCleanUp) {
    window.present(request());
    auto first = window.arrivalSpark();
    // The first spark's clean-up is due within 0.81 s of its start. The advances of 0.5 and 0.4 s
    // pass that moment while the second spark is only 0.4 s old, so a clean-up that removed
    // whatever spark is current would fail here.
    clock.advance(0.5);
    window.close();
    window.present(request());
    auto second = window.arrivalSpark();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_EQ(window.sparkRoot()->sublayers().size(), 1u);
    clock.advance(0.4); // the first clean-up has run
    EXPECT_EQ(window.arrivalSpark(), second);
    clock.advance(0.5);
    EXPECT_EQ(window.arrivalSpark(), nullptr);
}

TEST_F(CloudResultFormsTest, ReducedMotionShowsThePanelInPlace) {
    // Set before present(), which decides on the arrival: the panel is in place and opaque without
    // any advance of the clock.
    desktop.workspace().setReduceMotion(true);
    window.present(request());
    EXPECT_EQ(panel().frame(), (platform::Rect{{1004, 16}, {420, 220}}));
    EXPECT_EQ(panel().alphaValue(), 1);
    EXPECT_EQ(window.arrivalSpark(), nullptr);
}

TEST_F(CloudResultFormsTest, TheSparkIsADotWithTwoBarsThatTurnsAndFades) {
    window.present(request());
    auto spark = window.arrivalSpark();
    ASSERT_NE(spark, nullptr);
    ASSERT_EQ(spark->sublayers().size(), 3u);
    const ui::Color light = ui::Color::rgb(216 / 255.0, 1, 251 / 255.0);
    // All three pieces share the centre (11, 11) of the 22-point square, for example 8.5 + 5 / 2
    // and 3.5 + 15 / 2, so the bars cross in the middle of the dot.
    const struct {
        platform::Rect frame;
        double alpha;
    } pieces[] = {{{{8.5, 8.5}, {5, 5}}, 1}, {{{3.5, 10.5}, {15, 1}}, 0.72}, {{{10.5, 3.5}, {1, 15}}, 0.72}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spark->sublayers()[i]->frame, pieces[i].frame) << i;
        EXPECT_EQ(spark->sublayers()[i]->backgroundColor, light.opacity(pieces[i].alpha)) << i;
    }
    EXPECT_EQ(spark->opacity, 0) << "invisible once its animation ends";
    const auto& turn = spark->animations().at("marlet-arrival.scale");
    EXPECT_EQ(turn.keyTimes, (std::vector<double>{0, 0.12, 0.24, 0.52, 1}));
    EXPECT_EQ(turn.values, (std::vector<double>{0.35, 0.82, 1, 1.35, 1.55}));
    const double begin = spark->animations().at("marlet-arrival.opacity").beginTime;
    // The opacity is at its 0.92 at the key time where the scale is 1, and at 0 by 0.68, while the
    // scale is still on its way to 1.55.
    EXPECT_NEAR(spark->value("opacity", begin + momentOf(*spark, 0.24)), 0.92, 1e-6);
    EXPECT_NEAR(spark->value("opacity", begin + momentOf(*spark, 0.68)), 0, 1e-6);
}

TEST_F(CloudResultFormsTest, TheSparkCastsACyanGlowAroundItselfThatGoesWithIt) {
    window.present(request());
    ui::HostingWindow& host = window.panel()->host();
    const platform::Rect spark = CloudResultWindow::sparkFrame(panel().frame().size);
    // At its brightest, neither turned nor grown past its square.
    clock.advance(momentOf(*window.arrivalSpark(), 0.24));
    const ui::Bitmap lit = host.render(2);
    // Long enough for the spark to be removed, so the second render shows the card alone.
    clock.advance(1);
    ASSERT_EQ(window.arrivalSpark(), nullptr);
    const ui::Bitmap card = host.render(2);
    // Only the glow reaches the ring of 8 points around the spark's square: how much greener than red
    // it turned there.
    double greener = 0;
    // The bitmap is rendered at scale 2, hence the doubling here and the halving in the test
    // below, which skips the spark's own square and points past the bitmap's edge.
    for (int y = static_cast<int>(spark.minY() - 8) * 2; y < static_cast<int>(spark.maxY() + 8) * 2; ++y) {
        for (int x = static_cast<int>(spark.minX() - 8) * 2; x < static_cast<int>(spark.maxX() + 8) * 2;
             ++x) {
            if (spark.contains({x / 2.0, y / 2.0}) || x >= card.width() || y >= card.height()) {
                continue;
            }
            const ui::Rgba a = lit.pixel(x, y);
            const ui::Rgba b = card.pixel(x, y);
            // Subtracting the bare card's green-minus-red removes the card's own tint, so what
            // adds up comes from the glow.
            greener += (a.g - a.r) - (b.g - b.r);
        }
    }
    EXPECT_GT(greener, 1.0);
    // The last two hex digits are the opacity: 0.38 * 255 = 96.9, rounded to 97, which is 61 in
    // hex.
    EXPECT_THAT(host.dump(), ::testing::HasSubstr("shadow=#72D9D461 10 0,0"))
        << "(114, 217, 212) at 0.38, radius 10";
}

TEST(CloudResultSpark, ItKeepsToTheRightEdgeAndNeverLeavesTheLeft) {
    // The square ends 4 points before the right edge: 420 - 4 - 22 = 394. A card 20 wide would
    // give 20 - 4 - 22 = -6, so x is held at 0.
    EXPECT_EQ(CloudResultWindow::sparkFrame({420, 220}), (platform::Rect{{394, 194}, {22, 22}}));
    EXPECT_EQ(CloudResultWindow::sparkFrame({20, 220}).origin.x, 0);
}

} // namespace
} // namespace marlet
