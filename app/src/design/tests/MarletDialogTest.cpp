/*
 * Opens dialogs on a simulated desktop, lets a scripted person act in them, and checks the answer,
 * the geometry and the dumped view tree. A blocking dialog needs its person registered first, so
 * answer() hands the callback to the application and then calls runModal, which runs it while the
 * dialog is up. Inside the callback shown() finds the panel in front, and the dump helpers read
 * its contents. Presented dialogs do not block; they report through a callback once the clock has
 * run. Tests move the clock by hand to let queued work happen and the Return delay pass.
 */
#include "design/MarletDialog.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/PopUpButtonControl.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::operator""_words;

namespace {

namespace KeyCode = platform::KeyCode;
using Role = MarletDialogRole;

class MarletDialogTest : public marlet::testing::AppUiTest {
protected:
    // The dialog panel in front, as the person sees it.
    ui::HostingWindow& shown() {
        // The key window is looked up anew at each call, so once a second dialog is up this gives
        // the second one. A test that still needs the earlier panel must keep the reference it got
        // before.
        auto key = desktop.windows().keyWindow();
        EXPECT_NE(key, nullptr) << "no dialog is key";
        return *ui::Hosting::current().hostOf(*key);
    }
    std::string line(std::string_view identifierOrText) {
        return ui::dumpLine(node(shown(), identifierOrText));
    }
    // The dump line of the text view showing `text`.
    std::string textLine(const std::string& text) {
        std::string dump = shown().dump();
        // The closing quote and the bracket make this a match on the whole text: asking for
        // "Rename" does not find "Rename the speaker". Without a match the result is empty, so a
        // later search in it fails the expectation.
        std::size_t at = dump.find("text \"" + text + "\" (");
        return at == std::string::npos ? "" : dump.substr(at, dump.find('\n', at) - at);
    }
    // Runs `dialog` while `person` acts in it.
    std::string answer(const MarletDialogSpecification& dialog, std::function<void()> person) {
        // Must come before runModal, which returns only with the answer. Registered afterwards,
        // the person would act in some later dialog or in none.
        desktop.application().whenNextModalRuns(std::move(person));
        return MarletDialog::runModal(dialog);
    }
    // Uses the panel's own constant, so the tests follow when the delay changes. Before this much
    // time has passed, Return leaves the dialog open.
    void armed() { clock.advance(MarletDialogPanel::returnArmDelay); }
};

// No action here is primary. That makes it the case in which Return falls to the refusal, "keep",
// and not to the destructive action.
MarletDialogSpecification deleteRecording() {
    return MarletDialogSpecification::fromButtons(
        "Delete the recording?"_words, "trash", {"The recording and its transcript go to the bin."_words},
        {{"delete", "Delete"_words, Role::destructive}, {"keep", "Keep"_words, Role::refuse}});
}

// Fills the optional parts together: a text field, a choice, a note and the suppression box.
// "Speaker 1" and index 0 are also what a result carries when the person changes nothing.
MarletDialogSpecification renameSpeaker() {
    MarletDialogSpecification s = MarletDialogSpecification::fromButtons(
        "Rename the speaker"_words, "person",
        {"The new name shows in every transcript of the meeting."_words},
        {{"rename", "Rename"_words, Role::primary},
         {"cancel", "Cancel"_words, Role::secondary},
         {"help", "Help"_words, Role::alternative}},
        {MarletDialogField::textField("Speaker 1"),
         MarletDialogField::choice({"This meeting"_words, "All meetings"_words}, 0)});
    s.notes = {"Names are kept on this Mac."_words};
    s.suppressionTitle = "Don't ask again"_words;
    return s;
}

} // namespace

TEST_F(MarletDialogTest, TheDialogShowsItsPartsAtTheirSizesAndColoursInLightAndDark) {
    struct Scheme {
        ui::ColorScheme scheme;
        const char* ink;
        const char* background;
        const char* primaryFill;
        const char* primaryTitle;
    };
    // Dark: the default night colour-way (its sheet is the dialog's background, its accent the fill).
    const Scheme schemes[] = {{ui::ColorScheme::light, "#10242B", "#FFFFFF", "#087E79", "#FFFFFF"},
                              {ui::ColorScheme::dark, "#D6E2E7", "#1E2D32", "#90D9D4", "#1E2D32"}};
    for (const Scheme& s : schemes) {
        // The scheme is set before the dialog opens, so each pass builds its dialog in the colours
        // it checks. The callback presses nothing, and the modal loop then ends by itself.
        ui::Hosting::current().setSystemColorScheme(s.scheme);
        answer(renameSpeaker(), [&] {
            ui::HostingWindow& host = shown();
            EXPECT_EQ(host.contentSize().width, 460) << "a dialog with fields is wide";
            // The search text stops after the width, which leaves the height free to follow the
            // wrapped text.
            EXPECT_NE(line("marlet-decision-dialog").find("(0, 0, 460, "), std::string::npos);
            EXPECT_NE(host.dump().find("fill=" + std::string(s.background)), std::string::npos);
            std::string title = textLine("Rename the speaker");
            EXPECT_NE(title.find("font=17 semibold fg=" + std::string(s.ink)), std::string::npos) << title;
            EXPECT_NE(
                textLine("The new name shows in every transcript of the meeting.").find("font=13 regular"),
                std::string::npos);
            EXPECT_NE(textLine("Names are kept on this Mac.").find("fg=" + std::string(s.ink)),
                      std::string::npos);
            EXPECT_EQ(node(host, "marlet-dialog-text").frame().size.height, 92);
            EXPECT_EQ(node(host, "marlet-dialog-choice").frame().size.height, 26);
            EXPECT_EQ(node(host, "marlet-dialog-suppression").frame().size, (platform::Size{180, 30}));
            platform::Rect close = node(host, "marlet-dialog-close").frame();
            // The button keeps 18 points from the trailing edge and from the top: 460 - 18 - 22 =
            // 420, so it spans 420 to 442 across and 18 to 40 down.
            EXPECT_EQ(close, (platform::Rect{{460 - 18 - 22, 18}, {22, 22}}));
            platform::Rect primary = node(host, "marlet-dialog-rename").frame();
            EXPECT_EQ(primary.size.height, 30);
            // The secondary action ends the row at 460 - 18 = 442, the same trailing margin as the
            // close button. The tolerance absorbs rounding in the sum of origin and width.
            EXPECT_NEAR(node(host, "marlet-dialog-cancel").frame().maxX(), 460 - 18, 1e-9)
                << "buttons sit at the trailing edge";
            EXPECT_LT(node(host, "marlet-dialog-help").frame().maxX(),
                      node(host, "marlet-dialog-cancel").frame().minX())
                << "links sit at the leading side";
            std::string rename = textLine("Rename");
            EXPECT_NE(rename.find("font=13 semibold fg=" + std::string(s.primaryTitle)), std::string::npos)
                << rename;
            // Finds the button's shape by its corner radius and the whole part of its x position,
            // because the dump line of a shape carries no identifier. Cutting off the fraction
            // lets the text match whether or not the position is a whole number.
            EXPECT_NE(host.dump().find("rounded-rectangle(8) (" + std::to_string(int(primary.minX()))),
                      std::string::npos);
            EXPECT_NE(host.dump().find("fill=" + std::string(s.primaryFill)), std::string::npos);
        });
    }
}

// The same notice is run several times, and each run opens a new dialog whose Return delay starts
// again. "ok" is the notice's button; "cancel" is what it answers when dismissed, though it has no
// button of that name.
TEST_F(MarletDialogTest, EveryWayOfAnsweringGivesItsAnswer) {
    MarletDialogSpecification notice =
        MarletDialogSpecification::notice("Saved"_words, {"Your file is saved."_words});
    EXPECT_EQ(answer(notice, [&] { click(shown(), "marlet-dialog-ok"); }), "ok");
    EXPECT_EQ(answer(notice, [&] { click(shown(), "marlet-dialog-close"); }), "cancel");
    EXPECT_EQ(answer(notice, [&] { tapKey(KeyCode::escape); }), "cancel")
        << "Escape answers at once, also with an answer that is not an action";
    // Three key presses in one dialog, and their order matters. The first Return comes before the
    // delay and the second carries Shift, so both must leave the modal window up. The keypad's
    // Enter then counts as a plain Return and closes it, which is why it has to be last.
    EXPECT_EQ(answer(notice,
                     [&] {
                         tapKey(KeyCode::returnKey);
                         EXPECT_NE(desktop.application().modalWindow(), nullptr) << "Return is not armed yet";
                         armed();
                         tapKey(KeyCode::returnKey, platform::EventFlags::shift);
                         EXPECT_NE(desktop.application().modalWindow(), nullptr)
                             << "Shift-Return answers nothing";
                         tapKey(KeyCode::keypadEnter);
                     }),
              "ok");
    EXPECT_EQ(answer(deleteRecording(), [&] { click(shown(), "marlet-dialog-delete"); }), "delete");
    // The delay is passed first, since an unarmed Return would be ignored and the loop would then
    // end with the dismissal answer.
    EXPECT_EQ(answer(deleteRecording(),
                     [&] {
                         armed();
                         tapKey(KeyCode::returnKey);
                     }),
              "keep")
        << "without a primary the refusal is the Return answer";
    EXPECT_EQ(answer(notice, [] {}), "cancel") << "a loop that ends without a choice answers Escape";
}

// Two modal loops run one inside the other. The first dialog's person opens the second, so
// runModal(second) must return before the callback can go on and answer the first. The list
// therefore gets "second" before "first", although the first dialog was opened earlier.
TEST_F(MarletDialogTest, ADialogOpenedOverAnotherIsAnsweredFirst) {
    std::vector<std::string> order;
    auto first = MarletDialogSpecification::notice("First"_words, {"Asked first."_words});
    auto second =
        MarletDialogSpecification::fromButtons("Second"_words, "info.circle", {"Asked over the first."_words},
                                               {{"yes", "Yes"_words, Role::primary}});
    desktop.application().whenNextModalRuns([&] {
        // Taken while the first dialog is still the key window. After the second opens, shown()
        // gives the second, and this reference is the way back to the first.
        ui::HostingWindow& firstPanel = shown();
        desktop.application().whenNextModalRuns([&] {
            // A click on the covered dialog must have no effect. Were it taken as an answer, the
            // second dialog would no longer be the modal window in the next check.
            click(firstPanel, "marlet-dialog-ok");
            EXPECT_EQ(desktop.application().modalWindow(), desktop.windows().keyWindow())
                << "the first dialog waits while the second is up";
            click(shown(), "marlet-dialog-yes");
        });
        order.push_back("second: " + MarletDialog::runModal(second));
        // The same click now works, because the inner loop has ended and the first dialog is modal
        // again.
        click(firstPanel, "marlet-dialog-ok");
    });
    order.push_back("first: " + MarletDialog::runModal(first));
    EXPECT_EQ(order, (std::vector<std::string>{"second: yes", "first: ok"}));
    EXPECT_EQ(MarletDialog::presentationCount(), 2);
}

TEST_F(MarletDialogTest, TheResultCarriesWhatThePersonTypedPickedAndTicked) {
    desktop.application().whenNextModalRuns([&] {
        ui::HostingWindow& host = shown();
        // The keyboard focus is checked before typing because typeText names no target: the keys
        // go to whichever control has the focus.
        EXPECT_TRUE(ui::hostedControl(node(host, "marlet-dialog-text"))->isFirstResponder())
            << "the text field takes the keyboard";
        // The text lands after the existing name, giving "Speaker 1 Ada", so the insertion point
        // starts at the end and the old name is not replaced.
        typeText(" Ada");
        click(host, "marlet-dialog-suppression");
        // The cast is unchecked and relies on the choice being hosted as a pop-up button. The test
        // selects the second item and then calls the action itself, so that the dialog hears of
        // the new choice as it would from a pick in the menu.
        auto* choice =
            static_cast<ui::PopUpButtonControl*>(ui::hostedControl(node(host, "marlet-dialog-choice")));
        choice->selectItem(1);
        choice->action();
        click(host, "marlet-dialog-rename");
    });
    MarletDialogResult result = MarletDialog::run(renameSpeaker());
    // The fields stand in the order action, text, choice index and suppression tick, so one
    // comparison covers the four inputs.
    EXPECT_EQ(result, (MarletDialogResult{"rename", "Speaker 1 Ada", 1, true}));
}

// A dialog open while the interface language changes: its title, texts and answers read in the new
// one, the panel fits the new words with its top edge where it was, and what the person typed stays.
TEST_F(MarletDialogTest, ADialogOpenAtAChangeOfLanguageReadsAndFitsTheNewOne) {
    // The words are picked inside the closure, at the time they are read, and not when the
    // specification is built. That lets an open dialog show the other language without a new
    // specification. Both strings are captured by value, since the parameters are gone once the
    // helper returns.
    auto inLanguage = [](std::string english, std::string russian) {
        return InterfaceText::written([english, russian] {
            return ui::Hosting::current().interfaceLanguage() == "ru" ? russian : english;
        });
    };
    ui::Hosting::current().setInterfaceLanguage("en");
    MarletDialogSpecification rename = renameSpeaker();
    rename.title = inLanguage("Rename", "Переименовать говорящего");
    rename.paragraphs = {inLanguage("Short.",
                                    "Новое имя будет видно в каждой расшифровке этой встречи, у всех "
                                    "её реплик, и в заметках, которые сделает модель.")};
    rename.actions.back().title = inLanguage("Rename it", "Переименовать");
    answer(rename, [&] {
        ui::HostingWindow& host = shown();
        typeText(" Ada");
        // A copy of the frame, since the window is resized below. A reference could show the new
        // size on both sides of the comparison.
        const platform::Rect before = host.window().frame();
        EXPECT_EQ(host.window().title(), "Rename");
        ui::Hosting::current().setInterfaceLanguage("ru");
        // Lets the change of language reach the open panel. The checks below would otherwise read
        // the old words and size.
        clock.runUntilIdle();
        const platform::Rect after = host.window().frame();
        EXPECT_EQ(host.window().title(), "Переименовать говорящего");
        EXPECT_NE(host.findText("Переименовать"), nullptr) << host.dump();
        EXPECT_EQ(host.findText("Short."), nullptr);
        EXPECT_GT(after.size.height, before.size.height) << "the longer words take more lines";
        // Window coordinates grow upwards, so maxY is the top edge. A panel that gets taller has
        // to move its origin down by the same amount to keep it.
        EXPECT_EQ(after.maxY(), before.maxY()) << "the top edge stays";
        EXPECT_NE(textLine("Speaker 1 Ada"), "") << "what the person typed stays";
        tapKey(KeyCode::escape);
    });
    // The language was set on the current hosting and not on the dialog, so closing the dialog
    // does not undo it.
    ui::Hosting::current().setInterfaceLanguage("en");
}

TEST_F(MarletDialogTest, ASwapReplacesTheContentInTheSamePanel) {
    MarletDialogSpecification download = MarletDialogSpecification::fromButtons(
        "Download the model?"_words, "arrow.down.circle", {"It takes 600 MB."_words},
        {{"download", "Download"_words, Role::primary}});
    // The dialog asks this function about a chosen action. A returned specification replaces the
    // content and keeps the loop running; nullopt leaves the action as the answer. Here "download"
    // leads on to the progress content, and so it is not what runModal returns.
    download.swap = [](const std::string& action) -> std::optional<MarletDialogSpecification> {
        if (action != "download") {
            return std::nullopt;
        }
        auto progress = MarletDialogSpecification::fromButtons("Downloading"_words, "arrow.down.circle",
                                                               {"A moment."_words},
                                                               {{"stop", "Stop"_words, Role::refuse}});
        progress.progress = MarletDialogProgress::of(0.25);
        return progress;
    };
    EXPECT_EQ(answer(download,
                     [&] {
                         platform::Rect before = shown().window().frame();
                         click(shown(), "marlet-dialog-download");
                         ui::HostingWindow& host = shown();
                         EXPECT_EQ(host.window().title(), "Downloading");
                         platform::Rect after = host.window().frame();
                         EXPECT_EQ(after.maxY(), before.maxY()) << "the top edge stays";
                         // Compares the middle of both frames, not their left edges, so the panel
                         // may change its width as long as it grows or shrinks evenly on both
                         // sides.
                         EXPECT_EQ(after.origin.x + after.size.width / 2,
                                   before.origin.x + before.size.width / 2);
                         EXPECT_NE(host.dump().find("capsule(continuous)"), std::string::npos)
                             << "the progress line";
                         // "Stop" is a refusal in a dialog without a primary, so an armed Return
                         // would choose it. No delay has passed since the swap, and the key must
                         // leave the panel up.
                         tapKey(KeyCode::returnKey);
                         EXPECT_NE(desktop.application().modalWindow(), nullptr) << "Return is armed again";
                         click(host, "marlet-dialog-stop");
                     }),
              "stop");
}

// The second request arrives while the first is still pending and is dropped: its callback is
// missing from the answers to the end of the test. It still counts as a presentation, which makes
// three in all.
TEST_F(MarletDialogTest, PresentedDialogsAnswerOnceAndAClickElsewhereAnswersEscape) {
    std::vector<std::string> answers;
    auto quit = MarletDialogSpecification::fromButtons(
        "Quit Marlet?"_words, "power", {},
        {{"quit", "Quit"_words, Role::primary}, {"stay", "Stay"_words, Role::cancel}});
    MarletDialog::present(quit, nullptr, [&](const std::string& a) { answers.push_back("first " + a); });
    MarletDialog::present(quit, nullptr, [&](const std::string& a) { answers.push_back("second " + a); });
    // present returns without waiting for an answer. The panel is looked for after the queued work
    // has run.
    clock.runUntilIdle();
    ASSERT_NE(MarletDialog::presentedPanel(), nullptr);
    EXPECT_EQ(MarletDialog::presentedPanel()->window().level(), MarletDialog::presentedLevel);
    click(shown(), "marlet-dialog-quit");
    EXPECT_EQ(answers, std::vector<std::string>{"first quit"});
    EXPECT_EQ(MarletDialog::presentedPanel(), nullptr);

    // The first dialog has been answered by now, so this request is not dropped like the second
    // one.
    MarletDialog::present(quit, nullptr, [&](const std::string& a) { answers.push_back("third " + a); });
    clock.runUntilIdle();
    Editor editor = launchEditor("com.example.editor", "Editor");
    // The click lands outside the dialog, with another application launched. It gives the answer
    // Escape would give, here "stay", the action with the cancel role.
    desktop.inputEvents().click({150, 150});
    clock.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::string>{"first quit", "third stay"}));
    EXPECT_EQ(MarletDialog::presentationCount(), 3);
}

TEST_F(MarletDialogTest, UnderTheContractTestSwitchDialogsAnswerAtOnceUnseen) {
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "true");
    // This counter hides the fixture's shown() within the test, so the panel cannot be looked up
    // by that name here.
    int shown = 0;
    desktop.application().whenNextModalRuns([&] { ++shown; }); // the person dismisses it
    EXPECT_EQ(MarletDialog::runModal(MarletDialogSpecification::notice("A"_words, {"B"_words})), "cancel");
    EXPECT_EQ(shown, 1) << "only the exact value 1 switches it";
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    MarletDialogSpecification s = renameSpeaker();
    s.suppression = MarletDialogSuppression{"Skip"_words, "renameSkip", {"rename"}};
    // Unseen dialogs still return a full result: the dismissal answer, the field's starting text,
    // the starting choice and no tick.
    EXPECT_EQ(MarletDialog::run(s), (MarletDialogResult{"cancel", "Speaker 1", 0, false}));
    std::string presented;
    MarletDialog::present(s, nullptr, [&](const std::string& a) { presented = a; });
    // Checked without running the clock, because under the switch the callback has already run
    // when present returns.
    EXPECT_EQ(presented, "cancel");
    EXPECT_TRUE(desktop.windows().windows().empty()) << "no window is made";
    // Dialogs that are answered unseen count too: one shown under the value "true", one run and
    // one presented under "1".
    EXPECT_EQ(MarletDialog::presentationCount(), 3);
}

TEST_F(MarletDialogTest, TheDialogFitsASmallScreen) {
    // Starts from the built-in display and changes just the frames. The visible frame equals the
    // whole frame, so the full height of 300 is there for the dialog.
    platform::Screen small = platform::Screens::builtInDisplay();
    small.frame = {{0, 0}, {360, 300}};
    small.visibleFrame = small.frame;
    desktop.screens().setScreens({small});
    MarletDialogSpecification tall = renameSpeaker();
    tall.paragraphs.assign(
        12, "A paragraph that wraps onto a second line in a narrow dialog, and then some."_words);
    answer(tall, [&] {
        ui::HostingWindow& host = shown();
        EXPECT_EQ(host.contentSize().width, 320) << "the floor of the width";
        EXPECT_NE(host.dump().find("scroll"), std::string::npos) << "the body scrolls beyond 160 points";
        // The tick box gives way too: 160 points wide here against 180 in the dialog of 460.
        EXPECT_EQ(node(host, "marlet-dialog-suppression").frame().size.width, 160);
        EXPECT_EQ(host.window().frame().maxY(), 300) << "taller than the screen: the top edge is kept inside";
    });
}
