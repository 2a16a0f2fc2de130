/*
 * Drives the quick panel's card through the controller that owns it and checks what it shows,
 * where its parts sit and what a click does. Most tests open the panel, write to its state, settle
 * so the card renders again, then look views up by identifier or visible text. Clicks that paste
 * end in callbacks the fixture installed, and each recorded step carries "(open)" or "(closed)",
 * which is how the order of closing and pasting is proved. State is written after opening and
 * before settling. A few tests need no open panel and ask the view or a section directly, with an
 * unfold driver or layout of their own.
 */
#include "clipboard/ClipboardManager.hpp"
#include "delivery/DictationRemainder.hpp"
#include "meetings/MeetingsWindow.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "quick/QuickFlyoutPanel.hpp"
#include "quick/QuickPanelListSection.hpp"
#include "quick/QuickPanelMeetingsSection.hpp"
#include "quick/QuickPanelView.hpp"
#include "quick/UnfoldDriver.hpp"
#include "quick/UnfoldShape.hpp"
#include "quick/tests/QuickPanelCardFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using CardFlyoutKind = QuickPanelState::FlyoutKind;
using testing::QuickPanelCardTest;

// The hover help of the view with this text, or of the nearest view around it that has one.
std::string helpAround(const platform::ui::Node* node) {
    // The search starts at the node itself and climbs, so the innermost help wins. A null node
    // skips the loop and gives the same empty string as a chain without help.
    for (; node; node = node->parent()) {
        if (!node->attributes().help.empty()) {
            return node->attributes().help;
        }
    }
    return "";
}

TEST_F(QuickPanelCardTest, HiddenSectionsStayOutUntilARecordingBringsBackTheMeetings) {
    open();
    EXPECT_TRUE(shows("Облачные действия"));
    EXPECT_TRUE(shows("Встречи"));
    // History is not in this set, and the check below shows that it stays.
    state().hiddenSections.set(
        {CardFlyoutKind::cloudActions, CardFlyoutKind::clips, CardFlyoutKind::meetings});
    settle();
    EXPECT_TRUE(shows("Надиктовки")) << "history is always shown";
    EXPECT_FALSE(shows("Облачные действия"));
    EXPECT_FALSE(shows("Буфер обмена"));
    EXPECT_FALSE(shows("Встречи"));
    // Meetings is still among the hidden sections here, so only the running recording can bring it
    // back, together with its stop control.
    state().meetingRecording.set(true);
    settle();
    EXPECT_TRUE(shows("Встречи"));
    EXPECT_TRUE(shows("Остановить запись"));
}

TEST_F(QuickPanelCardTest, TheReadinessLineShowsOnlyWhileVoiceInputIsNotReady) {
    open();
    // Readiness is held in two values, a flag and a detail, and the test moves them together.
    // Ready hides the line, while not ready with no detail at all reads as still checking.
    state().ready.set(true);
    state().readiness.set(QuickPanelReadiness(QuickPanelReadiness::Kind::ready));
    settle();
    EXPECT_FALSE(shows("Voice input is ready"));
    EXPECT_FALSE(shows("quick-panel-readiness-link"));
    state().ready.set(false);
    state().readiness.set(std::nullopt);
    settle();
    ASSERT_TRUE(shows("Checking voice input…"));
    EXPECT_THAT(panel().dump(), ::testing::HasSubstr("image \"clock\""));
    EXPECT_FALSE(shows("quick-panel-readiness-link")) << "a wait has nothing to open";
    // The flag stays false from the step before, so only the detail changes, and its number lands
    // in the title.
    state().readiness.set(QuickPanelReadiness::downloading(42));
    settle();
    EXPECT_TRUE(shows("Downloading model: 42%"));
}

TEST_F(QuickPanelCardTest, TheNoticesStackInTheirOrderEightPointsApart) {
    open();
    state().onboardingNeedsResume.set(true);
    state().updateVersion.set("2.4");
    state().meetingEndOffer.set(true);
    settle();
    ASSERT_TRUE(shows("Доступна Marlet 2.4"));
    // The setup notice is found by its text, so the parent's frame stands for it in the
    // comparison. Here y grows downwards: a smaller minY is higher in the stack.
    const auto setup = node(panel(), "Продолжить настройку Marlet").parent()->frame();
    const auto update = frameOf("quick-panel-update");
    const auto callEnded = frameOf("quick-panel-call-ended");
    EXPECT_LT(setup.minY(), update.minY());
    EXPECT_LT(update.minY(), callEnded.minY());
    // The gap runs from the lower edge of one notice to the upper edge of the next, so the
    // notices' own heights don't matter.
    EXPECT_EQ(callEnded.minY() - update.maxY(), 8);
    state().updateVersion.set(std::nullopt);
    settle();
    EXPECT_FALSE(shows("quick-panel-update"));
    EXPECT_TRUE(shows("quick-panel-call-ended"));
}

TEST_F(QuickPanelCardTest, AnEmptyHistoryShowsItsHeaderAndTheEmptyRow) {
    open();
    state().history.set({});
    settle();
    EXPECT_TRUE(shows("Надиктовки"));
    EXPECT_TRUE(shows("Все 0"));
    EXPECT_TRUE(shows("пока пусто"));
}

TEST_F(QuickPanelCardTest, TheWingsHaveNoBandNameOrCaret) {
    // The style has to be stored before the panel opens, and the anchor has to be at the top: from
    // a bottom corner the same setting shows the strip instead.
    QuickMenuStyles::store(QuickMenuStyle::wings);
    controller.toggle(screen(), QuickPanelOpeningAnchor::presence(DropPlacement::top));
    clock.runUntilIdle();
    ASSERT_TRUE(controller.isOpen());
    EXPECT_FALSE(shows("Marlet"));
    EXPECT_FALSE(shows("quick-panel-collapse"));
}

TEST_F(QuickPanelCardTest, TheCaretClosesThePanelWithItsReason) {
    open();
    click(panel(), "quick-panel-collapse");
    clock.advance(1);
    EXPECT_FALSE(controller.isOpen());
    // Counted after a full second, so a second close logged while the panel folds would show up
    // here.
    EXPECT_EQ(logLinesStarting("panel: closed (header arrow)").size(), 1U);
}

TEST_F(QuickPanelCardTest, AHistoryRowClosesThePanelBeforeItPastesAndShowsTwoRows) {
    open();
    // Three entries against two visible rows: the header counts the whole list and the third entry
    // is left out.
    state().history.set({"first words", "second words", "third words"});
    settle();
    EXPECT_TRUE(shows("Все 3"));
    EXPECT_TRUE(shows("second words"));
    EXPECT_FALSE(shows("third words"));
    click(panel(), "first words");
    // The suffix is the panel's state at the moment the paste service was called, so "(closed)"
    // means the close came first. ElementsAre also rules out further steps.
    EXPECT_THAT(steps, ::testing::ElementsAre("paste history: first words (closed)"));
    EXPECT_EQ(logLinesStarting("panel: closed (paste from list)").size(), 1U);
}

TEST_F(QuickPanelCardTest, ACloudActionRowShowsItsTitleAndPastesItsText) {
    open();
    // Title and text differ on purpose: the row is found by the one and must paste the other.
    state().cloudActions.set({{.id = "a1", .title = "Shorter reply", .text = "Thanks, will do.", .date = 0}});
    settle();
    click(panel(), "Shorter reply");
    EXPECT_THAT(steps, ::testing::ElementsAre("paste cloud actions: Thanks, will do. (closed)"));
}

TEST_F(QuickPanelCardTest, AClipMovesToTheFrontBeforeTheCloseAndAClipThatLeftStillPastes) {
    auto& clipboard = ClipboardManager::shared();
    clipboard.replaceItems({{.id = "A", .text = "alpha", .date = {}, .pinned = false},
                            {.id = "B", .text = "beta", .date = {}, .pinned = false}});
    open();
    // Drops whatever the setup and the opening noted, so the list compared below holds only what
    // the click caused.
    steps.clear();
    click(panel(), "beta");
    // Moving the clip to the front is noted while the panel is open, and the paste follows after
    // the close. B was second and is first afterwards.
    EXPECT_THAT(steps, ::testing::ElementsAre("clips changed (open)", "paste clipboard: beta (closed)"));
    EXPECT_EQ(clipboard.items().front().id, "B");

    open();
    // The card now lists a clip the manager does not hold. Its click can move nothing, so no
    // change is noted and B stays in front, yet the row's own text is still pasted.
    state().clips.set({{.id = "GONE", .text = "gamma", .date = {}, .pinned = false}});
    settle();
    steps.clear();
    click(panel(), "gamma");
    EXPECT_THAT(steps, ::testing::ElementsAre("paste clipboard: gamma (closed)"));
    EXPECT_EQ(clipboard.items().front().id, "B");
}

TEST_F(QuickPanelCardTest, TheFlyoutsRowsAndPlainPastePasteThroughTheShellAfterTheClose) {
    // The fixture installs paste and quit only, so this service is added here.
    QuickPanelCardServices::shared().plainPaste = [this] { note("plain paste"); };
    auto& clipboard = ClipboardManager::shared();
    clipboard.replaceItems({{.id = "A", .text = "alpha", .date = {}, .pinned = false},
                            {.id = "B", .text = "beta", .date = {}, .pinned = false}});
    desktop.pasteboard().setString("plain");
    // Each target needs a fresh opening, since the click before it closed the panel. The steps are
    // cleared last, just before the click. A failed ASSERT inside a lambda leaves only the lambda,
    // so the expectations after the call still run.
    const auto inFlyout = [&](QuickPanelState::FlyoutKind kind, std::string_view target) {
        open();
        state().history.set({"first words"});
        state().openFlyout(kind);
        settle();
        ASSERT_NE(controller.flyoutPanel(), nullptr);
        steps.clear();
        click(controller.flyoutPanel()->hosting(), target);
    };
    inFlyout(QuickPanelState::FlyoutKind::history, "flyout.history.0");
    EXPECT_THAT(steps, ::testing::ElementsAre("paste history: first words (closed)"));
    // The history paste left the clips as A, B, so choosing B still has a move to report.
    inFlyout(QuickPanelState::FlyoutKind::clips, "clips.row.B");
    EXPECT_THAT(steps, ::testing::ElementsAre("clips changed (open)", "paste clipboard: beta (closed)"));
    inFlyout(QuickPanelState::FlyoutKind::clips, "clips.plainPaste");
    EXPECT_THAT(steps, ::testing::ElementsAre("plain paste (closed)"));
    EXPECT_EQ(logLinesStarting("panel: closed (plain clipboard paste)").size(), 1U);
}

TEST_F(QuickPanelCardTest, AMeetingRowOfTheFlyoutOpensThatMeeting) {
    open();
    QuickMeetingItem item;
    item.id = "Review";
    item.title = "Review";
    item.folder.url = home() / "Review";
    state().meetingRows.set({item});
    // The count is a value of its own beside the rows, so both are set to agree.
    state().meetings.set(1);
    state().openFlyout(QuickPanelState::FlyoutKind::meetings);
    settle();
    ASSERT_NE(controller.flyoutPanel(), nullptr);
    click(controller.flyoutPanel()->hosting(), "flyout.meeting.Review");
    // No time passes between the click and this check. A fold would leave the window on screen
    // until it finished, so a hidden window means the panel closed at once.
    EXPECT_FALSE(panel().window().isVisible()) << "closed at once, not folded up";
    EXPECT_EQ(MeetingsWindow::shared().state().selected.get(), "Review");

    open();
    state().meetingRows.set({item});
    state().openFlyout(QuickPanelState::FlyoutKind::meetings);
    settle();
    click(controller.flyoutPanel()->hosting(), "flyout.meetings.open");
    EXPECT_FALSE(panel().window().isVisible()) << "the header's link closes the panel too";
    // Both ways out, the row and the header's link, log the same reason, hence two lines.
    EXPECT_EQ(logLinesStarting("panel: closed (other)").size(), 2U);
}

TEST_F(QuickPanelCardTest, OnlyARowWithAStoredRemainderCarriesItsHelp) {
    // "hello there" and " world" together make the first text, so that entry has a remainder. "all
    // of it" is in the list but has none, and is the counterexample.
    DictationRemainder::record("hello there world", "hello there", " world", false, std::nullopt,
                               {"hello there world", "all of it"});
    clock.runUntilIdle();
    open();
    state().history.set({"hello there world", "all of it"});
    settle();
    EXPECT_EQ(helpAround(panel().findText("hello there world")), DictationRemainder::restActionText());
    EXPECT_EQ(helpAround(panel().findText("all of it")), "");
}

// Sixty characters pass whole; sixty-one become 57 and an ellipsis, so a cut line is 58 characters
// long. The accent case has 61 code points but 60 characters and is therefore left alone. With "ё"
// in front of 60 letters there are 61 characters, and the cut keeps "ё" and 56 more.
TEST(QuickPanelPreviewLine, KeepsSixtyCharactersAndCutsLongerOnesToFiftySeven) {
    const std::string sixty(60, 'a');
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {sixty, sixty},
        {sixty + "b", std::string(57, 'a') + "…"},
        {"two\nlines", "two lines"},
        // Characters as the person sees them: one letter with its accent counts once.
        {std::string(59, 'a') + "e\u0301", std::string(59, 'a') + "e\u0301"},
        // Cut by characters, not bytes.
        {"ё" + std::string(60, 'x'), "ё" + std::string(56, 'x') + "…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuickPanelSectionParts::previewLine(c.text), c.shown) << c.text;
    }
}

TEST_F(QuickPanelCardTest, TheMeetingsHeaderTakesTwoLinesWhenNarrowWithTheControlCentredBelow) {
    ClipboardManager clipboard;
    auto model = std::make_shared<QuickPanelState>(clipboard);
    model->meetingsOn.set(true);
    auto layout = QuickPanelScreenLayout::standard();
    // Both scales go to their minimum, so the widths tried below are judged against the smallest
    // type and spacing.
    layout.geometryScale = layout.typographyScale = QuickPanelScreenLayout::minimumScale;
    // Hosts the section alone at a given width and hands back copies of the two frames, which stay
    // valid after the host pointer is gone.
    const auto measure = [&](double width) {
        auto host = show(QuickPanelMeetingsSection{model, &controller, layout}, {{200, 200}, {width, 120}});
        const auto title = node(*host, "Встречи").frame();
        const auto control = node(*host, "quick-panel-record-meeting").frame();
        return std::pair(title, control);
    };
    const auto [wideTitle, wideControl] = measure(300);
    // On one line the control starts above the title's lower edge. At 160 it starts at or below
    // that edge, with its centre at 80.
    EXPECT_LT(wideControl.minY(), wideTitle.maxY()) << "one line while it fits";
    const double width = 160;
    const auto [title, control] = measure(width);
    EXPECT_GE(control.minY(), title.maxY());
    EXPECT_NEAR(control.minX() + control.size.width / 2, width / 2, 0.01);
}

TEST_F(QuickPanelCardTest, ARecordingWithMeetingsOffShowsTheStopTitleWithTheWarmDot) {
    open();
    state().meetingsOn.set(false);
    state().meetingRecording.set(false);
    settle();
    // The baseline: with meetings off and nothing recorded the section offers no control, so what
    // appears next is due to the recording alone.
    EXPECT_FALSE(shows("quick-panel-record-meeting"));
    state().meetingRecording.set(true);
    settle();
    ASSERT_TRUE(shows("Остановить запись"));
    const Water w = Water::current(platform::ui::ColorScheme::light);
    // The expected text is built from the palette itself, so the check follows a change of the
    // colour.
    const std::string warm =
        "fill=" + platform::ui::Paint(w.warm()).describe(platform::ui::ColorScheme::light, {});
    EXPECT_NE(panel().dump().find(warm), std::string::npos) << warm;
}

TEST_F(QuickPanelCardTest, TwoOfThreeMeetingsShowAndARowOpensItsMeeting) {
    open();
    std::vector<QuickMeetingItem> rows;
    for (const char* name : {"Standup", "Review", "Retro"}) {
        QuickMeetingItem item;
        item.id = name;
        item.title = name;
        item.folder.url = home() / name;
        rows.push_back(item);
    }
    state().meetingRows.set(rows);
    // The header takes its 3 from this count; the card shows two of the three rows.
    state().meetings.set(3);
    settle();
    EXPECT_TRUE(shows("Все 3"));
    EXPECT_TRUE(shows("Review"));
    EXPECT_FALSE(shows("Retro"));
    click(panel(), "Review");
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(MeetingsWindow::shared().state().selected.get(), "Review");
    EXPECT_EQ(MeetingsWindow::shared().state().revealed, "Review");
}

TEST_F(QuickPanelCardTest, ItemsEnterFromTenPointsAboveAndTheSeamShowsOnlyWhileOpening) {
    UnfoldDriver driver;
    QuickPanelView view;
    view.driver = &driver;
    // At 0.41 the first item is just about to enter: opacity 0 and 10 points up. The tiny
    // allowance in the next check lets later items be equally invisible.
    driver.t.set(0.41);
    EXPECT_EQ(view.stagger(0), (QuickPanelView::Entrance{0, -10}));
    EXPECT_LT(view.stagger(4).opacity, view.stagger(0).opacity + 1e-9);
    driver.t.set(0.58);
    EXPECT_GT(view.stagger(0).opacity, view.stagger(1).opacity) << "the first item leads";
    // The first item takes 0.34 from 0.41 and is done by 0.75, so at 0.8 only the delays keep the
    // last one below full opacity.
    driver.t.set(0.8);
    EXPECT_LT(view.stagger(4).opacity, 1) << "the last item is still entering";
    driver.t.set(1);
    for (std::size_t index = 0; index < 6; ++index) {
        EXPECT_EQ(view.stagger(index), (QuickPanelView::Entrance{1, 0})) << index;
    }

    // The fixture's open() would wait out the unfold, and the seam would be gone. The click is
    // made directly and the clock stopped 0.1 s in.
    controller.statusItemClick(screen(), {{1200, 950}, {30, 24}});
    clock.runUntilIdle();
    clock.advance(0.1);
    // The amount of the last effect on the seam's first child is taken as its opacity. No effect
    // at all counts as 1, so the final check for 0 needs an effect that really hides the line.
    const auto seamOpacity = [&] {
        const auto* line = node(panel(), "quick-panel-seam").children().front().get();
        return line->attributes().effects.empty() ? 1.0 : line->attributes().effects.back().amount;
    };
    EXPECT_GT(seamOpacity(), 0);
    clock.advance(0.5);
    EXPECT_EQ(seamOpacity(), 0);
}

// Where the card's parts sit: the card spans x 14 to 394 in the window, its inner cards 8 in from it.
TEST_F(QuickPanelCardTest, TheCardPlacesItsPartsAtTheirInsets) {
    open();
    // Each value set here puts a part on the card that is measured below: the update notice, the
    // readiness line, the empty row and the record control.
    state().updateVersion.set("2.4");
    state().readiness.set(QuickPanelReadiness(QuickPanelReadiness::Kind::modelMissing));
    state().history.set({});
    state().meetingsOn.set(true);
    settle();
    struct Case {
        const char* what;
        double measured;
        double expected;
    };
    // The sums spell out the nesting. The section title is at 14 + 8 + 10 + 1 = 33, the empty
    // row's text at 39, the readiness title at 51, and the notice card is 380 - 16 = 364 wide.
    const Case cases[] = {
        {"notice card's leading edge", frameOf("quick-panel-update").minX(), 14 + 8},
        {"notice card's width", frameOf("quick-panel-update").size.width, 380 - 2 * 8},
        {"section title", frameOf("Надиктовки").minX(), 14 + 8 + 10 + 1},
        {"empty row's text", frameOf("пока пусто").minX(), 14 + 8 + 10 + 7},
        {"readiness title", frameOf("Download a speech model").minX(), 14 + 17 + 13 + 7},
        {"record control's height", frameOf("quick-panel-record-meeting").size.height, 28},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.measured, c.expected) << c.what;
    }
}

TEST_F(QuickPanelCardTest, ItemsPastTheDelaysEnterWithTheLastAndFollowTheEase) {
    UnfoldDriver driver;
    QuickPanelView view;
    view.driver = &driver;
    // 0.17 is half of the 0.34 an item takes, so the expected opacity is the ease's value at 0.5,
    // not 0.5 itself.
    driver.t.set(0.41 + 0.17);
    EXPECT_DOUBLE_EQ(view.stagger(0).opacity, unfoldEase(0.25, 0.55, 0.3, 0.5)) << "halfway through its 0.34";
    driver.t.set(0.86);
    // Item 7 has no delay of its own and uses that of item 4. The time is picked so that items 3
    // and 4 still differ; were everything finished, the equality would prove nothing.
    EXPECT_EQ(view.stagger(7), view.stagger(4));
    EXPECT_NE(view.stagger(4), view.stagger(3));
}

TEST_F(QuickPanelCardTest, TheSeamRidesTheLowerEdgeFromTheTopAndTheUpperOneFromACorner) {
    UnfoldDriver driver;
    driver.t.set(1);
    QuickPanelView top;
    top.driver = &driver;
    top.bandH = 37;
    top.notchW = 200;
    // From the top the seam sits 2 points above the lower edge: 400 - 2 = 398.
    EXPECT_EQ(top.seamY(400), 398);
    EXPECT_EQ(top.caretAngle(), 0);
    EXPECT_EQ(top.entryWidth(), 200);
    // The copy keeps the pointer to the same driver, so a change of its time reaches both views.
    QuickPanelView corner = top;
    corner.placement = DropPlacement::bottomRight;
    EXPECT_EQ(corner.seamY(400), 0);
    EXPECT_EQ(corner.entryWidth(), 30);
    EXPECT_NEAR(corner.caretAngle(), 3.14159265, 1e-6);
    driver.t.set(0);
    // At time 0 the height passed in no longer counts: 37 + 9 - 2 = 44, whatever the card will
    // grow to.
    EXPECT_EQ(top.seamY(400), 37 + 9 - 2) << "on the band's edge before the card grows";
}

TEST_F(QuickPanelCardTest, CompactSectionsKeepTheirFixedOrderWhateverTheOrderGiven) {
    // The kinds are given in reverse, so a result that merely kept the input order would fail.
    const auto sections = QuickPanelView::compactSections({CardFlyoutKind::clips, CardFlyoutKind::history});
    ASSERT_EQ(sections.size(), 2U);
    EXPECT_EQ(sections[0].kind, CardFlyoutKind::history);
    EXPECT_EQ(sections[0].icon, "mic");
    EXPECT_EQ(sections[1].kind, CardFlyoutKind::clips);
    EXPECT_EQ(sections[1].title.resolved(), "Буфер обмена");
}

} // namespace
} // namespace marlet
