/*
 * Checks the try-out area, a drawn key beside a column with prompt, status and text field, against
 * the states of the real key and of the practice dictation. The window is made while the fixture
 * is constructed, so every change in a test reaches a view that is already on screen. One helper
 * turns the node tree into a plain row of values, and the main test compares such rows as it moves
 * through the states. Attempts are driven by the base fixture's helpers, and the transcript
 * arrives when the test calls the stored request's callback.
 */
#include "onboarding/views/OnboardingTryOut.hpp"

#include "onboarding/OnboardingTrialEditor.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/TextFieldControl.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Column = OnboardingTryOutColumn;

class OnboardingTryOutTest : public testing::OnboardingViewTest {
protected:
    // The base fixture's members are complete by the time this initialiser runs, which it needs
    // because inputs() points into them.
    std::shared_ptr<HostingWindow> host = showView(
        ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 24},
                   {OnboardingTryOutKey{inputs()}, ui::View(Column{inputs()}).frame(390, std::nullopt)}),
        {620, 220});

    // What the area shows, row by row of its state table.
    struct Shown {
        std::string prompt; // "" while invisible
        bool spinner = false;
        bool pressed = false;
        double waveOpacity = 0;
        bool waveMoves = false;
        std::string status;
        bool placeholder = false;
        bool editable = false;
        // Rows are compared whole, so a state that changes a column it should leave alone fails
        // too. The printer below lets a failed comparison show both rows in readable form.
        bool operator==(const Shown&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
            return out << "{\"" << s.prompt << "\", spinner " << s.spinner << ", pressed " << s.pressed
                       << ", wave " << s.waveOpacity << (s.waveMoves ? " moving" : " still") << ", status \""
                       << s.status << "\", placeholder " << s.placeholder << ", editable " << s.editable
                       << "}";
        }
    };
    Shown shown() {
        clock.advance(0.3); // past every press and fade
        Shown s;
        const ui::Node& prompt = node(*host, Column::promptIdentifier);
        const std::string promptLine = ui::dumpLine(prompt);
        // The trailing space matters: without it "opacity=0" would also match a partly faded
        // "opacity=0.35".
        const bool visible = promptLine.find("opacity=0 ") == std::string::npos;
        EXPECT_EQ(visible, promptLine.find("ax-hidden") == std::string::npos) << "read exactly while seen";
        // Cuts the words out of the dump: the 6 skips past text and its opening quote, and the
        // next line cuts at the closing quote, so text "Abc" leaves Abc.
        s.prompt = visible ? ui::dumpTree(prompt).substr(ui::dumpTree(prompt).find("text \"") + 6) : "";
        s.prompt = s.prompt.substr(0, s.prompt.find('"'));
        s.spinner = host->find(Column::spinnerIdentifier) != nullptr;
        s.pressed =
            dumpOf(node(*host, "onboarding-tryout-keycap")).find("scale=0.96,0.96") != std::string::npos;
        // Reads the first effect on the wave as its opacity, so an effect placed ahead of it would
        // change what this column means.
        s.waveOpacity = node(*host, "onboarding-tryout-wave").attributes().effects.front().amount;
        const std::string wave = ui::dumpTree(node(*host, "onboarding-tryout-wave"));
        // A resting bar is written with the size 3 by 8. One such bar is enough for the wave to
        // count as still.
        s.waveMoves = wave.find(", 3, 8)") == std::string::npos;
        // With no text node the status stays empty; with several the last one found counts.
        for (ui::Node* text : ui::findAll(node(*host, Column::statusIdentifier),
                                          [](const ui::Node& n) { return n.blueprint().kind() == "text"; })) {
            s.status = text->blueprint().textContent(*text);
        }
        s.placeholder = host->find(Column::placeholderIdentifier) != nullptr;
        // The control is tested for presence before the cast, so a field with no hosted control
        // reads as not editable. The cast is unchecked and relies on the editor hosting a text
        // field.
        s.editable = ui::hostedControl(node(*host, OnboardingTrialEditor::identifier)) &&
                     static_cast<ui::TextFieldControl*>(
                         ui::hostedControl(node(*host, OnboardingTrialEditor::identifier)))
                         ->isEditable();
        return s;
    }
    std::string hold() {
        return "Попробуйте: удерживайте " + ShortcutBinding::displayLabel(state.dictationKey.get()) +
               " и диктуйте, затем отпустите.";
    }
    std::string silent() {
        return "Клавиша " + ShortcutBinding::displayLabel(state.dictationKey.get()) +
               " пока не отвечает. Диктовку можно попробовать позже.";
    }
};

TEST_F(OnboardingTryOutTest, EachStateOfTheKeyAndThePracticeShowsItsRowOfTheTable) {
    EXPECT_EQ(shown(), (Shown{"", true, false, 0.35, false, "", true, true})) << "key not yet seen";
    state.tapLive.set(true);
    EXPECT_EQ(shown(), (Shown{hold(), false, false, 0.35, false, "", true, true})) << "key alive";
    // The live flag stays true here, so this row also shows that silence wins over it. Clearing
    // the silent flag afterwards brings back the hold prompt for the rows below.
    state.tapSilent.set(true);
    EXPECT_EQ(shown(), (Shown{silent(), false, false, 0.35, false, "", true, true})) << "key silent";
    state.tapSilent.set(false);

    listen();
    EXPECT_EQ(shown(), (Shown{hold(), false, true, 1, true, "Слушаю…", true, false})) << "listening";
    // The attempt still listening is dropped first, because recognize() begins with a listen() of
    // its own.
    trial->reset();
    recognize();
    EXPECT_EQ(shown(), (Shown{hold(), false, false, 1, false, "Распознаю…", true, false})) << "recognizing";
    requests.back().practiceCallback("Привет");
    clock.runUntilIdle();
    EXPECT_EQ(shown(), (Shown{hold(), false, false, 0.35, false, "", false, true})) << "complete";
    // The row has no column for the field's content, so the transcript is read from the control.
    EXPECT_EQ(
        static_cast<ui::TextFieldControl*>(ui::hostedControl(node(*host, OnboardingTrialEditor::identifier)))
            ->text(),
        "Привет");
    // Starts a second attempt and ends it without a transcript; the placeholder stays away and the
    // field can be edited again.
    finish(std::nullopt);
    EXPECT_EQ(shown(), (Shown{hold(), false, false, 0.35, false, "Не удалось распознать. Попробуйте ещё раз.",
                              false, true}))
        << "failed";
}

TEST_F(OnboardingTryOutTest, TheKeycapSinksAmberWhileListeningAndShowsTheKeysGlyphAndWord) {
    const std::string resting = ui::dumpTree(node(*host, "onboarding-tryout-keycap"));
    EXPECT_NE(resting.find("text \"⌘\""), std::string::npos) << resting;
    EXPECT_NE(resting.find("font=30 light"), std::string::npos) << "a lone modifier's large glyph";
    EXPECT_NE(resting.find("text \"command\""), std::string::npos);
    EXPECT_EQ(node(*host, "onboarding-tryout-keycap").frame().size, (ui::Size{150, 96}));
    EXPECT_NE(resting.find("shadow=" + hexOf(OnboardingColor::amber().opacity(0.42)) + " 12 0,0"),
              std::string::npos)
        << resting;
    listen();
    // A tenth of a second is enough for the key to reach its pressed look: scale 0.96, 3 points
    // lower, and the glow up from radius 12 to 22.
    clock.advance(0.1);
    const std::string held = dumpOf(node(*host, "onboarding-tryout-keycap"));
    EXPECT_NE(held.find("shadow=" + hexOf(OnboardingColor::amber().opacity(0.85)) + " 22 0,0"),
              std::string::npos)
        << held;
    EXPECT_NE(held.find("scale=0.96,0.96"), std::string::npos);
    EXPECT_EQ(node(*host, "onboarding-tryout-keycap").attributes().offset.y, 3);
    EXPECT_NE(ui::dumpTree(node(*host, "onboarding-tryout-keycap")).find("ax-hidden"), std::string::npos);
}

TEST_F(OnboardingTryOutTest, WithMotionOffTheWaveStaysStillWhileListening) {
    // A second window over the same trial as the fixture's own. The table test finds the wave
    // moving in this phase with motion on, so the motion flag is what makes the difference here.
    auto still = showView(OnboardingTryOutKey{inputs(false)}, {200, 160});
    listen();
    clock.advance(0.4);
    EXPECT_NE(ui::dumpTree(node(*still, "onboarding-tryout-wave")).find(", 3, 8)"), std::string::npos);
}

} // namespace
} // namespace marlet
