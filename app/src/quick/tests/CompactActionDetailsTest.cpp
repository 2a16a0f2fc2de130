/*
 * Exercises the detail content of the quick panel's flyout: keep-awake durations, quick settings,
 * the power list with its pauses, and the short feedback form. The tests set values on the panel's
 * state or click rows by identifier, let the interface settle, then read the result from the view
 * tree, the state and the recorded steps. Services are replaced by fakes that note each call, so
 * both the order of calls and whether the panel was open at that moment can be checked. Several
 * tests also compare the flyout's height, because the window has to follow its content.
 */
#include "quick/CompactActionDetails.hpp"

#include "common/AppLanguage.hpp"
#include "common/V4Text.hpp"
#include "dictation/DictationPause.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Stack.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickFlyoutPanel.hpp"
#include "quick/tests/QuickPanelCardFixture.hpp"
#include "settings/InterfaceLanguage.hpp"
#include "tests/support/AppStrings.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using DetailsKind = QuickPanelState::FlyoutKind;
using DetailsStep = QuickPanelState::FeedbackCardStep;

// The details in the real panel's flyout, with keep-awake and the recorder flag as the test says.
class CompactActionDetailsTest : public testing::QuickPanelCardTest {
protected:
    // The services are shared, so the fakes are put in before any panel opens. Arming drops its
    // completion callback, so no test here gets an answer from it. The facts and the recorder flag
    // are read at the time of the call, so a test can change the fields while the panel is open.
    CompactActionDetailsTest() {
        auto& services = QuickPanelCardServices::shared();
        // Zero stands for no limit and has a label of its own.
        services.keepAwake.hourChoices = {1, 4, 8, 0};
        services.keepAwake.setHours = [this](int hours) { note("hours " + std::to_string(hours)); };
        services.keepAwake.setLidClosedEnabled = [this](bool on) { lidClosed = on; };
        services.keepAwake.arm = [this](std::function<void(QuickPanelCardServices::KeepAwakeArming)>) {
            note("arm");
        };
        services.keepAwake.disarm = [this] { note("disarm"); };
        services.dictationRecording = [this] { return dictating; };
        state().keepAwakeFacts = [this] {
            return QuickPanelState::KeepAwakeFacts{.menuButton = true, .lidClosed = lidClosed};
        };
    }
    // Opens the panel only when it is closed, so a test can change the kind of flyout without a
    // second opening. The reference is taken after settling, when the flyout's content is in
    // place.
    platform::ui::HostingWindow& showFlyout(DetailsKind kind) {
        if (!controller.isOpen()) {
            open();
        }
        state().openFlyout(kind);
        settle();
        return controller.flyoutPanel()->hosting();
    }
    platform::ui::HostingWindow& flyout() { return controller.flyoutPanel()->hosting(); }
    double flyoutHeight() { return controller.flyoutPanel()->window().frame().size.height; }
    std::string line(std::string_view id) { return platform::ui::dumpLine(node(flyout(), id)); }
    // The leading blank matches the flag as a word of its own in the dump line, not as the end of
    // an identifier.
    bool disabled(std::string_view id) { return line(id).find(" disabled") != std::string::npos; }
    bool selected(std::string_view id) { return line(id).find(" isSelected") != std::string::npos; }

    bool lidClosed = false;
    bool dictating = false;
};

TEST_F(CompactActionDetailsTest, AListKindShowsNoDetails) {
    // Declared before the model so that it outlives it.
    ClipboardManager clipboard;
    auto model = std::make_shared<QuickPanelState>(clipboard);
    for (DetailsKind kind :
         {DetailsKind::history, DetailsKind::cloudActions, DetailsKind::clips, DetailsKind::meetings}) {
        auto host = show(platform::ui::View(
                             CompactActionDetails{model, kind, QuickPanelScreenLayout::standard(), nullptr}),
                         {{100, 100}, {320, 200}});
        // Kinds shown as lists have their content elsewhere, so the details must take no room at
        // all rather than leave a gap.
        EXPECT_EQ(host->fittingSize().height, 0) << host->dump();
    }
}

TEST_F(CompactActionDetailsTest, PiecesScaleTheirSpaceButNotTheHairlineAndAGivenColourWinsInBothSchemes) {
    auto layout = QuickPanelScreenLayout::standard();
    // A scale other than 1 tells scaled lengths from fixed ones: 4 points of padding become 5,
    // while the hairline must stay at 0.5 and not become 0.625.
    layout.geometryScale = 1.25;
    const auto pieces = [&](bool dark) {
        const CompactActionDetails::Pieces p{Water(dark, MarletMaterialPalette::current(), false), layout};
        return platform::ui::VStack(
            {p.makeTitle(InterfaceText::verbatim("plain")).accessibilityIdentifier("title"),
             p.makeTitle(InterfaceText::verbatim("red"), platform::ui::Color::rgb(1, 0, 0))
                 .accessibilityIdentifier("coloured"),
             p.makeDivider().accessibilityIdentifier("divider"),
             p.makeCaption(InterfaceText::verbatim("a caption")).accessibilityIdentifier("caption"),
             p.makeTitle(InterfaceText::verbatim("two\nlines")).accessibilityIdentifier("twoLines")});
    };
    auto light = show(pieces(false), {{100, 100}, {300, 200}});
    auto dark = show(pieces(true), {{100, 100}, {300, 200}});
    EXPECT_THAT(platform::ui::dumpLine(node(*light, "title")), ::testing::HasSubstr("insets=5,0,5,0"));
    EXPECT_THAT(platform::ui::dumpLine(node(*light, "caption")), ::testing::HasSubstr("insets=5,0,0,0"));
    // The hairline with its scaled space above and below: 0.5 + 10 = 10.5.
    EXPECT_EQ(node(*light, "divider").frame().size.height, 0.5 + 2 * 5);
    // One line and its 10 of padding, then two lines with the spacing between them.
    const double one = node(*light, "title").frame().size.height;
    const double two = node(*light, "twoLines").frame().size.height;
    // With a line height L, one is L + 10 and two is 2L + spacing + 10, so the L terms cancel and
    // the spacing is left: 2.5 at scale 1, or 3.125 here.
    EXPECT_NEAR(two - 2 * one + 10, 2.5 * 1.25, 1e-6);
    const auto textOf = [&](platform::ui::HostingWindow& host, std::string_view text) {
        return platform::ui::dumpLine(node(host, text));
    };
    EXPECT_NE(textOf(*light, "plain"), textOf(*dark, "plain")) << "the dark muted ink";
    EXPECT_NE(textOf(*light, "a caption"), textOf(*dark, "a caption"));
    // Keeps the dump line from the foreground colour on, so texts with different words can be
    // compared by colour.
    const auto fg = [](const std::string& line) { return line.substr(line.find("fg=")); };
    // A colour passed in is used as given, so red does not change with the scheme, though the
    // default ink does.
    EXPECT_EQ(fg(textOf(*light, "red")), fg(textOf(*dark, "red")));
    EXPECT_NE(fg(textOf(*light, "red")), fg(textOf(*light, "plain")));
}

TEST_F(CompactActionDetailsTest, KeepAwakeRowsAreSelectedOnlyWhileOnAndDisabledWhileUnusable) {
    // The hours are remembered while keep-awake is off, which lets the test show that a stored
    // duration alone selects no row.
    state().awakeHours.set(8);
    showFlyout(DetailsKind::keepAwake);
    state().awakeHint.set(InterfaceText::verbatim(""));
    settle();
    EXPECT_TRUE(shows("Выберите, сколько Mac не будет засыпать.") ||
                flyout().findText("Выберите, сколько Mac не будет засыпать."));
    EXPECT_NE(flyout().findText("Без ограничения"), nullptr) << "0 hours is never in the hours format";
    EXPECT_NE(flyout().findText("8 ч"), nullptr);
    EXPECT_FALSE(selected("details.awake.8")) << "off: no duration is selected";
    EXPECT_EQ(flyout().find("details.awake.allowSleep"), nullptr);

    const double offHeight = flyoutHeight();
    state().awakeOn.set(true);
    settle();
    EXPECT_TRUE(selected("details.awake.8"));
    EXPECT_FALSE(selected("details.awake.4"));
    EXPECT_NE(flyout().find("details.awake.allowSleep"), nullptr);
    const double onHeight = flyoutHeight();
    EXPECT_GT(onHeight, offHeight) << "the open panel fits the new row";
    state().awakeWarning.set(InterfaceText::verbatim("Не удалось включить"));
    settle();
    EXPECT_NE(flyout().findText("Не удалось включить"), nullptr);
    EXPECT_GT(flyoutHeight(), onHeight) << "and the warning";

    state().awakeUsable.set(false);
    settle();
    for (const char* id : {"details.awake.1", "details.awake.4", "details.awake.8", "details.awake.0"}) {
        EXPECT_TRUE(disabled(id)) << id;
    }
    // Allowing sleep again has to stay possible when keep-awake cannot be started, or a running
    // session could not be ended from here.
    EXPECT_FALSE(disabled("details.awake.allowSleep"));
    steps.clear();
    click(flyout(), "details.awake.4");
    EXPECT_TRUE(steps.empty()) << ::testing::PrintToString(steps);

    // Keep-awake is turned off by hand so that the next click is a fresh start and not a change of
    // a running duration.
    state().awakeUsable.set(true);
    state().awakeOn.set(false);
    settle();
    click(flyout(), "details.awake.4");
    // The hours are stored before arming, so arming starts with the new duration, and the panel
    // stays open during both.
    EXPECT_THAT(steps, ::testing::ElementsAre("hours 4 (open)", "arm (open)"));
    EXPECT_EQ(*state().awakeHours, 4);
    // The state is already on although the fake never answers the arming, so the row does not wait
    // for that answer.
    EXPECT_TRUE(*state().awakeOn);
    steps.clear();
    click(flyout(), "details.awake.allowSleep");
    EXPECT_THAT(steps, ::testing::Contains("disarm (open)"));
    EXPECT_FALSE(*state().awakeOn);
}

TEST_F(CompactActionDetailsTest, TheFiveValuesRelayoutOnlyAnOpenPanel) {
    showFlyout(DetailsKind::keepAwake);
    const double height = flyoutHeight();
    // Closed before the values change. A relayout now would show as a new height, since both
    // changes alter what the flyout holds.
    controller.close(false, "other");
    settle();
    state().awakeOn.set(true);
    state().feedbackStep.set({DetailsStep::Case::confirm, {}});
    settle();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_FALSE(controller.flyoutPanel()->window().isVisible());
    EXPECT_EQ(flyoutHeight(), height) << "a closed panel is not laid out again";
}

TEST_F(CompactActionDetailsTest, SwitchesReadTheirOwnerBackAndEveryShortcutGetsATile) {
    // The variable is set before the flyout opens and keeps the layout switcher off whatever the
    // switch asks for.
    platform::Environment::current().set("MARLET_LAYOUT_OFF", "1");
    showFlyout(DetailsKind::quickSettings);
    state().commandKey.set(std::nullopt);
    settle();
    ASSERT_FALSE(*state().layoutOn);
    // The click asks the owner to turn on, then the state takes the owner's real value. If the
    // state kept the requested value, the switch would show on while the switcher was off.
    click(flyout(), "details.autoLayout.switch");
    EXPECT_FALSE(*state().layoutOn) << "the owner keeps it off";
    EXPECT_FALSE(LayoutSwitcher::shared().isEnabled());

    // The owner and the state are set together, so the switch starts in agreement and the click
    // can only turn it off.
    QuickActions::setEnabled(true);
    state().quickOn.set(true);
    settle();
    click(flyout(), "details.quickActions.switch");
    EXPECT_FALSE(*state().quickOn);
    EXPECT_FALSE(QuickActions::isEnabled());
    EXPECT_THAT(line("details.quickActions"), ::testing::HasSubstr("off"));

    for (const char* id : {"details.tile.dictation", "details.tile.command", "details.tile.polish",
                           "details.tile.layoutFix"}) {
        EXPECT_NE(flyout().find(id), nullptr) << id;
    }
    // A shortcut without a key still gets a tile, with the label, side text and keycap that the
    // binding gives for no key.
    EXPECT_THAT(line("details.tile.command"),
                ::testing::HasSubstr("Команда, " + ShortcutBinding::displayLabel(std::nullopt)));
    EXPECT_NE(flyout().findText(ShortcutBinding::label(std::nullopt)), nullptr)
        << "the keyless tile's side text";
    EXPECT_NE(flyout().findText(ShortcutBinding::keycap(std::nullopt).glyph), nullptr);
}

TEST_F(CompactActionDetailsTest, ThePowerListShowsThePauseLeftAndPausesReturnToItWithoutAnimation) {
    // The pause has 14 × 60 - 20 = 820 seconds left, or 13 minutes and 40 seconds. The row says
    // 14, so a started minute counts as whole.
    DictationPause::setPausedUntil(platform::Clock::active().now().unix() + 14 * 60 - 20);
    showFlyout(DetailsKind::power);
    settle();
    EXPECT_NE(flyout().findText("Голосовой ввод на паузе: ещё 14 мин"), nullptr) << flyout().dump();
    ASSERT_NE(flyout().find("details.power.resume"), nullptr);
    // Every power row acts; none of them is a choice that stays picked.
    const auto noneSelected = [&](std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            EXPECT_FALSE(selected(id)) << id;
        }
    };
    noneSelected({"details.power.resume", "details.power.pause", "details.power.quit"});
    click(flyout(), "details.power.resume");
    // Resuming removes its own row at once, without waiting for the periodic refresh.
    EXPECT_EQ(flyout().find("details.power.resume"), nullptr);
    EXPECT_EQ(*state().pausedLeft, 0);

    click(flyout(), "details.power.pause");
    EXPECT_TRUE(*state().powerShowsDurations);
    EXPECT_NE(flyout().findText("Пауза на 15 мин"), nullptr);
    EXPECT_NE(flyout().findText("Пауза на 1 ч"), nullptr);
    EXPECT_NE(flyout().findText("Пауза на 5 ч"), nullptr);
    noneSelected({"details.power.back", "details.power.pause.15", "details.power.pause.60",
                  "details.power.pause.300"});
    // Going back only leaves the durations. Picking one leaves them too, but also starts the
    // pause, which the first list then shows.
    click(flyout(), "details.power.back");
    EXPECT_FALSE(*state().powerShowsDurations);
    click(flyout(), "details.power.pause");
    click(flyout(), "details.power.pause.60");
    EXPECT_FALSE(*state().powerShowsDurations);
    EXPECT_EQ(*state().pausedLeft, 60);
    EXPECT_NE(flyout().findText("Голосовой ввод на паузе: ещё 60 мин"), nullptr);
}

TEST_F(CompactActionDetailsTest, PauseRowsTurnOffWithinASecondOfARecordingAndStartNoPause) {
    showFlyout(DetailsKind::power);
    click(flyout(), "details.power.pause");
    ASSERT_FALSE(disabled("details.power.pause.15"));
    // Nothing tells the view that recording began: the flag is only read by a call. The rows
    // therefore change at the next refresh, and the test advances exactly one interval.
    dictating = true;
    clock.advance(CompactActionDetails::pauseRefreshInterval);
    settle();
    for (const char* id : {"details.power.pause.15", "details.power.pause.60", "details.power.pause.300"}) {
        EXPECT_TRUE(disabled(id)) << id;
    }
    // A click on a disabled row must neither start a pause nor return to the first list.
    click(flyout(), "details.power.pause.15");
    EXPECT_FALSE(DictationPause::isPaused());
    EXPECT_TRUE(*state().powerShowsDurations);
}

TEST_F(CompactActionDetailsTest, APauseStartedElsewhereShowsWithinASecondAndTheFlyoutGrows) {
    showFlyout(DetailsKind::power);
    const double height = flyoutHeight();
    // Started past the flyout, as another part of the app would do it, so only the refresh can
    // bring the new value into the state.
    DictationPause::pause(15);
    clock.advance(CompactActionDetails::pauseRefreshInterval);
    settle();
    EXPECT_EQ(*state().pausedLeft, 15);
    EXPECT_NE(flyout().find("details.power.resume"), nullptr);
    // The resume row and the remaining time need more room, so the window has to grow with the
    // refresh and not only with a click.
    EXPECT_GT(flyoutHeight(), height);
}

TEST_F(CompactActionDetailsTest, QuitClosesThePanelThenTerminates) {
    showFlyout(DetailsKind::power);
    steps.clear();
    click(flyout(), "details.power.quit");
    // The note carries the panel's state at the time of the call, so this one entry proves that
    // the panel was already closed when quitting began.
    EXPECT_THAT(steps, ::testing::ElementsAre("quit (closed)"));
}

TEST_F(CompactActionDetailsTest, SendNeedsThreeTrimmedCharactersAndPinsTheForm) {
    auto& host = showFlyout(DetailsKind::feedback);
    // The form needs the key window, as the field can take the focus and typed text only there.
    host.window().makeKeyAndOrderFront();
    click(host, "quick-feedback-field");
    EXPECT_TRUE(*state().feedbackPinned) << "focusing the empty field pins the form";
    // The pin is cleared by hand while the field has the focus, so the next lines can tell gaining
    // the focus from losing it.
    state().feedbackPinned.set(false);
    host.makeFirstResponder(nullptr);
    settle();
    EXPECT_FALSE(*state().feedbackPinned) << "losing the focus pins nothing";
    click(host, "quick-feedback-field");
    EXPECT_TRUE(*state().feedbackPinned) << "taking it again pins again";
    struct Case {
        std::string text;
        bool sendable;
    };
    // Blanks and line breaks at the ends do not count: the three texts come down to 0, 2 and 3
    // characters, and only the last can be sent.
    for (const Case& c : {Case{" \n \n ", false}, Case{"  ab  ", false}, Case{" абв\n", true}}) {
        state().setFeedbackText(c.text);
        settle();
        EXPECT_EQ(disabled("quick-feedback-send"), !c.sendable) << c.text;
    }
    state().setFeedbackText("");
    settle();
    // Line heights scale and the 16 points of padding do not: 3 × 15 × 1.25 + 16 = 72.25. Nine
    // lines are held to six, which gives 128.5.
    EXPECT_EQ(node(host, "quick-feedback-field").frame().size.height, 3 * 15 * 1.25 + 16)
        << "three lines high";
    state().setFeedbackText("1\n2\n3\n4\n5\n6\n7\n8\n9");
    settle();
    EXPECT_EQ(node(host, "quick-feedback-field").frame().size.height, 6 * 15 * 1.25 + 16)
        << "six at the most";
    state().setFeedbackText("");
    settle();
    // The field still has the focus from the click above, so the typed text goes through the
    // editor into the state.
    typeText("abc");
    EXPECT_EQ(state().feedbackText().get(), "abc");
    EXPECT_FALSE(disabled("quick-feedback-send"));
    click(host, "quick-feedback-send");
    // The first send does not send anything yet; it moves the form to the review, where
    // diagnostics can be chosen or left out.
    EXPECT_EQ(state().feedbackStep.get().step, DetailsStep::Case::confirm);
    EXPECT_NE(host.findText("“abc”"), nullptr) << "quoted as English quotes";
    EXPECT_NE(host.find("quick-feedback-diagnostics"), nullptr);
    EXPECT_NE(host.find("quick-feedback-send-as-is"), nullptr);
    // Picked while the review is open, Russian quotes it its own way at once.
    testing::FixtureBundle bundle(home() / "Applications");
    testing::installAppStrings(bundle, {"en", "ru"});
    (void)AppLanguage::store("ru", platform::Defaults::standard());
    // Applied after the strings are installed and the choice is stored, with the review still on
    // screen, so the quotes have to be worked out again for an open view.
    InterfaceLanguage::apply();
    settle();
    EXPECT_NE(host.findText("«abc»"), nullptr) << host.dump();
    EXPECT_EQ(host.findText("“abc”"), nullptr);
}

TEST_F(CompactActionDetailsTest, LaterStepsShowTheReviewTheSendingStateAndTheReference) {
    auto& host = showFlyout(DetailsKind::feedback);
    state().setFeedbackText("  one\ntwo\nthree\nfour\nfive  ");
    state().feedbackStep.set({DetailsStep::Case::confirm, {}});
    settle();
    EXPECT_THAT(host.dump(), ::testing::HasSubstr("\"“one\\ntwo\\nthree\\nfour\\nfive”\"")) << "trimmed";
    // The full text is in the tree, but the box keeps its height: five lines take as much room as
    // three, so a long message cannot stretch the flyout.
    EXPECT_EQ(node(host, "quick-feedback-review").frame().size.height, [&] {
        // Three lines of the review's font, whatever the text's length.
        state().setFeedbackText("one\ntwo\nthree");
        settle();
        return node(host, "quick-feedback-review").frame().size.height;
    }());

    state().feedbackStep.set({DetailsStep::Case::sending, {}});
    settle();
    // While a message is on its way the button is off, so a second click cannot send it again.
    EXPECT_TRUE(disabled("quick-feedback-send-as-is"));
    EXPECT_NE(host.findText(V4Text("Sending…").resolvedWithContext("quick feedback")), nullptr);

    state().feedbackStep.set(DetailsStep::failed(InterfaceText::verbatim("Сервер недоступен")));
    settle();
    // A failure keeps the review open with its reason and turns the button on again, so the person
    // can retry without retyping.
    EXPECT_FALSE(disabled("quick-feedback-send-as-is"));
    EXPECT_NE(host.findText("Сервер недоступен"), nullptr);

    // Measured on the failed step, which still has the review and its buttons, so the short
    // confirmation must come out lower.
    const double confirmHeight = flyoutHeight();
    state().feedbackStep.set(DetailsStep::sent("FB-2041"));
    settle();
    EXPECT_LT(flyoutHeight(), confirmHeight) << "the flyout follows each step";
    EXPECT_NE(host.find("quick-feedback-sent"), nullptr);
    EXPECT_THAT(host.dump(), ::testing::HasSubstr("FB-2041"));
}

TEST_F(CompactActionDetailsTest, ADraftWithAFileIsSentOnlyFromTheFullForm) {
    state().setFeedbackText("with a screenshot");
    // The draft is read after the text is set, so putting it back with a file keeps the text.
    auto draft = state().feedbackSession->snapshot().draft;
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // before the attachment is made from the path.
    std::ofstream(home() / "shot.png", std::ios::binary) << "\x89PNG\r\n";
    draft.attachment = FeedbackAttachment::make(home() / "shot.png").value();
    state().feedbackSession->update(draft);
    auto& host = showFlyout(DetailsKind::feedback);
    state().feedbackStep.set({DetailsStep::Case::confirm, {}});
    settle();
    EXPECT_NE(host.findText(V4Text("The form's draft has a file — send it from the full form.").resolved()),
              nullptr);
    EXPECT_EQ(host.find("quick-feedback-diagnostics"), nullptr);
    EXPECT_EQ(host.find("quick-feedback-send-as-is"), nullptr);
    ASSERT_NE(host.find("quick-feedback-full-form"), nullptr);
    // The full form takes over: the panel closes and the step returns to composing, so the next
    // opening does not start at a stale review.
    click(host, "quick-feedback-full-form");
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(state().feedbackStep.get().step, DetailsStep::Case::compose);
}

} // namespace
} // namespace marlet
