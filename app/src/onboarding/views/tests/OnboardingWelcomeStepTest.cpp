/*
 * Tests the welcome step: the keys its recorder must refuse, the caption and keyboard drawing that
 * follow the stored dictation key, and the demo card that plays an example dictation. Demo phases
 * and text are set directly on the shared state, and the clock then runs so that the open view
 * redraws. What the views show is read from text nodes and from the tree dump, where colours,
 * scale and bar sizes appear as plain text.
 */
#include "onboarding/views/OnboardingWelcomeStep.hpp"

#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingVoiceDemoCard.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using testing::key;
using testing::lone;
using DemoPhase = OnboardingVoiceDemoPhase;

class OnboardingWelcomeStepTest : public testing::OnboardingViewTest {
protected:
    std::string caption(HostingWindow& host) {
        const ui::Node& n = node(host, "onboarding-key-caption");
        return n.blueprint().textContent(n);
    }
};

TEST_F(OnboardingWelcomeStepTest, TheRecorderRefusesTheVoiceCommandAndCorrectionKeysThatAreSet) {
    EXPECT_TRUE(OnboardingWelcomeStep::conflicts(std::nullopt, std::nullopt).empty());
    // An unset key adds no entry, so one set key gives one conflict. With both set, the first
    // argument's entry comes first, whatever the key codes: 61 before 60.
    const auto one = OnboardingWelcomeStep::conflicts(std::nullopt, lone(60));
    // The size is asserted, not just expected, because the next lines index into the result.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].binding, lone(60));
    EXPECT_EQ(one[0].name, "Исправление ошибок");
    const auto two = OnboardingWelcomeStep::conflicts(lone(61), lone(60));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].binding, lone(61));
    EXPECT_EQ(two[0].name, "Голосовые команды");
    EXPECT_EQ(two[1].name, "Исправление ошибок");
}

// The step hands the recorded key to the controller and shows what the store then holds: a key
// the store refuses leaves the caption, the drawing and the recorder as they were.
TEST_F(OnboardingWelcomeStepTest, ARefusedKeyStoresNothingAndLeavesTheCaptionAsItWas) {
    OnboardingViewInputs in = inputs();
    // Replaces the recording action with one that really stores the key, so that the state can
    // accept or refuse it. The test later calls this action itself instead of going through the
    // recorder.
    in.actions.pickDictationKey = [this](const ShortcutBinding& picked) { state.setDictationKey(picked); };
    auto host = showView(OnboardingWelcomeStep{in}, {1040, 560});
    const std::string before = caption(*host);
    EXPECT_EQ(before, "Диктовка — " + ShortcutBinding::displayLabel(lone(54)));
    EXPECT_NE(
        dumpOf(node(*host, "onboarding-keyboard")).find("label=\"" + ShortcutBinding::displayLabel(lone(54))),
        std::string::npos);

    in.actions.pickDictationKey(key(0, 0)); // a plain letter would swallow the person's typing
    clock.runUntilIdle();
    EXPECT_EQ(caption(*host), before);
    // The store is read as well as the caption, since an unchanged caption alone would not prove
    // that nothing was saved.
    EXPECT_EQ(dictationHotkeyBinding().binding, lone(54));

    // The counterpart to the refusal: an accepted key does change caption and drawing, so the
    // unchanged caption above was not just a view that fails to update.
    in.actions.pickDictationKey(lone(61));
    clock.runUntilIdle();
    EXPECT_EQ(caption(*host), "Диктовка — " + ShortcutBinding::displayLabel(lone(61)));
    EXPECT_NE(
        dumpOf(node(*host, "onboarding-keyboard")).find("label=\"" + ShortcutBinding::displayLabel(lone(61))),
        std::string::npos);
}

TEST_F(OnboardingWelcomeStepTest, TheKeyOnTheDrawingIsHeldOnlyWhileTheDemoListens) {
    auto host = showView(OnboardingWelcomeStep{inputs()}, {1040, 560});
    const std::string up = "scale=1,1";
    // Recognising comes right after listening, so the loop also checks that the key comes back up.
    for (DemoPhase phase :
         {DemoPhase::idle, DemoPhase::listening, DemoPhase::recognizing, DemoPhase::complete}) {
        state.voiceDemoPhase.set(phase);
        clock.advance(0.2);
        // A key counts as held when its line lacks the resting scale, whatever the pressed scale
        // may be.
        const bool held = dumpOf(node(*host, "onboarding-key-54")).find(up) == std::string::npos;
        EXPECT_EQ(held, phase == DemoPhase::listening) << static_cast<int>(phase);
    }
}

TEST_F(OnboardingWelcomeStepTest, TheDemoCardShowsTheCursorWhileRecognisingAndTurnsTealWhenDone) {
    auto host = showView(OnboardingVoiceDemoCard{inputs()}, {422, 260});
    const Water plain = OnboardingSkin{false}.plain();
    auto status = [&] {
        const ui::Node& n = node(*host, "onboarding-demo-status");
        return n.blueprint().textContent(n);
    };
    auto shown = [&] {
        const ui::Node& n = node(*host, "onboarding-demo-text");
        return ui::dumpTree(n);
    };
    // Idle and listening share this status text, so it cannot tell those two phases apart.
    EXPECT_EQ(status(), "Слушаю вас");
    state.voiceDemoPhase.set(DemoPhase::listening);
    // The text is emptied before recognising starts, so the cursor has to appear on its own with
    // no word in front of it.
    state.voiceDemoText.set("");
    clock.runUntilIdle();
    EXPECT_EQ(status(), "Слушаю вас");
    state.voiceDemoPhase.set(DemoPhase::recognizing);
    clock.runUntilIdle();
    EXPECT_NE(shown().find("text \"▍\""), std::string::npos) << "only the cursor";
    EXPECT_EQ(node(*host, "onboarding-demo-text").frame().size.height, 82) << "the card keeps its height";
    state.voiceDemoText.set("Оформить");
    clock.runUntilIdle();
    EXPECT_NE(shown().find("text \"Оформить▍\""), std::string::npos);
    EXPECT_EQ(status(), "Распознаю");
    EXPECT_NE(host->dump().find("fg=" + hexOf(plain.materialWarm())), std::string::npos) << "the warm accent";

    state.voiceDemoPhase.set(DemoPhase::complete);
    clock.runUntilIdle();
    // The quote straight after the word is what proves the cursor gone; with it the text would end
    // in "▍".
    EXPECT_NE(shown().find("text \"Оформить\""), std::string::npos);
    EXPECT_EQ(status(), "Готово");
    const std::string done = host->dump();
    // The warm colour was found in the dump a moment ago, so its absence now shows that it gave
    // way to the second accent everywhere in the card.
    EXPECT_EQ(done.find("fg=" + hexOf(plain.materialWarm())), std::string::npos) << done;
    EXPECT_NE(done.find("fg=" + hexOf(plain.accent2())), std::string::npos);
    EXPECT_NE(done.find("fill=" + hexOf(plain.accent2().opacity(0.08))), std::string::npos)
        << "the strip stays";

    std::vector<std::string> readings;
    // Checks what a screen reader would be given first: a single sentence for the context row, not
    // one reading for each piece.
    for (const auto& element : ui::accessibilityElements(*host->graph().root())) {
        readings.push_back(element.reading);
    }
    ASSERT_FALSE(readings.empty());
    EXPECT_EQ(readings.front(), "Пример: диктовка в заметку") << "the context row reads as one";
}

// The wave is handed motion in every phase but the finished one, and never with motion off.
TEST_F(OnboardingWelcomeStepTest, TheDemosWaveMovesUntilTheExampleIsDone) {
    // Every call sets the phase, opens a new window, samples it after 0.3 seconds and closes it,
    // so no wave from an earlier case is carried over.
    auto moving = [&](bool motion, DemoPhase phase) {
        state.voiceDemoPhase.set(phase);
        auto host = showView(OnboardingVoiceDemoCard{inputs(motion)}, {422, 260});
        clock.advance(0.3);
        const std::string dump = host->dump();
        host->window().close();
        // Resting bars are 3 wide and 8 high. The wave counts as moving when no such size is left
        // in the whole card's dump.
        return dump.find("(0, 0, 3, 8)") == std::string::npos && dump.find(", 3, 8)") == std::string::npos;
    };
    EXPECT_TRUE(moving(true, DemoPhase::idle));
    EXPECT_TRUE(moving(true, DemoPhase::listening));
    EXPECT_TRUE(moving(true, DemoPhase::recognizing));
    EXPECT_FALSE(moving(true, DemoPhase::complete));
    // Listening moves with motion on, as checked above, so the stillness here comes from the
    // motion flag and not from the phase.
    EXPECT_FALSE(moving(false, DemoPhase::listening));
}

} // namespace
} // namespace marlet
