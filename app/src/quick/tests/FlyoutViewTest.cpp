/*
 * Tests the flyout's content in a window of its own: row counts and list heights, the clips list
 * with its pins, numbers and scrolling, the plain paste button, and closing when the pointer
 * leaves. The fixture owns a clipboard manager and a panel state, and builds a FlyoutView whose
 * callbacks record what was pasted instead of pasting it. Tests fill the state or the pasteboard,
 * show a flyout, act with the mouse and the clock, then read frames and dump lines. Filling the
 * manager does not fill the state here, so tests copy menuItems() into it themselves.
 */
#include "quick/FlyoutView.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "quick/QuickPanelController.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using FlyoutKind = QuickPanelState::FlyoutKind;
using ::testing::HasSubstr;
using ::testing::Not;

class FlyoutViewTest : public marlet::testing::AppUiTest {
protected:
    // Newest first; a leading "*" pins an entry. The state lists pinned clips first.
    void clips(std::initializer_list<std::string> texts) {
        std::vector<ClipboardItem> items;
        for (std::string text : texts) {
            // "*a" becomes a pinned clip with text "a" and identifier "ID-a". Identifiers come
            // from the text, so texts in one call should differ.
            const bool pinned = text.starts_with('*');
            const std::string shown = pinned ? text.substr(1) : text;
            items.push_back({"ID-" + shown, shown, {}, pinned});
        }
        clipboard.replaceItems(std::move(items));
        // Taken from the manager and not from the local vector, so the state receives the
        // manager's order, pinned clips first.
        state->clips.set(clipboard.menuItems());
    }
    std::shared_ptr<ui::HostingWindow> showFlyout(FlyoutKind kind, bool numberShortcuts = false,
                                                  std::optional<double> width = std::nullopt,
                                                  QuickPanelController* controller = nullptr) {
        // `numberShortcuts` also decides whether there is a history action; with a null one the
        // view leaves out its history button. Without a width the flyout takes the layout's 320
        // points.
        FlyoutView view{.state = state,
                        .kind = kind,
                        .width = width,
                        .clipboardHistoryAction = numberShortcuts ? std::function<void()>([] {}) : nullptr,
                        .clipboardNumberShortcuts = numberShortcuts,
                        .clipboardPaste = [this](const ClipboardItem& clip) { pasted.push_back(clip.text); },
                        .clipboard = &clipboard,
                        .listPaste = {},
                        .plainPaste = [this] { ++plainPastes; },
                        .controller = controller};
        return show(ui::View(view).frame(480, 640, ui::Alignment::top()), {{100, 100}, {480, 640}});
    }
    bool disabled(ui::HostingWindow& host, std::string_view id) {
        // The leading space makes this match a separate word in the dump line and not the tail of
        // a longer one.
        return ui::dumpLine(node(host, id)).find(" disabled") != std::string::npos;
    }

    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
    // Texts in the order they were pasted, so a test can check both which clip was chosen and that
    // nothing else was.
    std::vector<std::string> pasted;
    int plainPastes = 0;
};

TEST_F(FlyoutViewTest, RowCountsCountTheClipHeadingsAndListsStopAt460) {
    clips({"*a", "*b"});
    // Headings count as rows: two pinned clips and one heading make 3, while one pinned and two
    // recent clips with two headings make 5. A kind without a list gives 0.
    EXPECT_EQ(FlyoutView::rowCount(FlyoutKind::clips, *state), 3U) << "only pinned: one heading";
    clips({"*a", "b", "c"});
    EXPECT_EQ(FlyoutView::rowCount(FlyoutKind::clips, *state), 5U) << "pinned and recent: two headings";
    EXPECT_EQ(FlyoutView::rowCount(FlyoutKind::power, *state), 0U);
    struct Case {
        FlyoutKind kind;
        std::size_t rows;
        double height;
    };
    // Three history rows make 93, or 31 each, and two meetings make 144, or 72 each. At those
    // rates 100 history rows or 7 meetings (504) would pass the limit, so both stop at 460.
    for (const Case& c : {Case{FlyoutKind::history, 100, 460}, Case{FlyoutKind::history, 3, 93},
                          Case{FlyoutKind::meetings, 2, 144}, Case{FlyoutKind::meetings, 7, 460}}) {
        EXPECT_EQ(FlyoutView::listHeight(c.kind, c.rows), c.height) << c.rows;
    }
}

TEST_F(FlyoutViewTest, AListShowsItsRowsInAListOfTheirHeightAboveTheHint) {
    state->history.set({"one", "two", "three"});
    auto host = showFlyout(FlyoutKind::history);
    // The same 93 that listHeight gives for three history rows, now measured in the laid-out view.
    EXPECT_EQ(node(*host, "flyout.list").frame().size.height, 93) << host->dump();
    EXPECT_NE(host->findText("3 последних"), nullptr);
    EXPECT_GT(node(*host, "flyout.hint").frame().minY(), node(*host, "flyout.list").frame().maxY());
    EXPECT_EQ(node(*host, "flyout.sheet").frame().size.width, 320) << "the layout's flyout width";
}

TEST_F(FlyoutViewTest, EmptyListsShowOnlyTheirPromoCardButClipsKeepTheirHeader) {
    auto history = showFlyout(FlyoutKind::history);
    EXPECT_NE(history->find("flyout.promo"), nullptr);
    EXPECT_EQ(history->find("flyout.title"), nullptr) << history->dump();
    EXPECT_EQ(history->find("flyout.hint"), nullptr);
    auto clipsHost = showFlyout(FlyoutKind::clips);
    EXPECT_NE(clipsHost->find("flyout.promo"), nullptr);
    // The clips header carries the plain paste button, which works on the pasteboard and so is
    // useful even with no clips listed.
    EXPECT_NE(clipsHost->find("clips.plainPaste"), nullptr) << clipsHost->dump();
    EXPECT_LT(node(*clipsHost, "clips.header").frame().maxY(), node(*clipsHost, "flyout.promo").frame().minY());
}

TEST_F(FlyoutViewTest, ClipsShowTheirHeadingsAndNumbersOnlyWithShortcuts) {
    clips({"*first", "*second", "later"});
    auto withKeys = showFlyout(FlyoutKind::clips, true);
    const double pinnedTop = node(*withKeys, "clips.heading.pinned").frame().minY();
    const double recentTop = node(*withKeys, "clips.heading.recent").frame().minY();
    EXPECT_LT(pinnedTop, node(*withKeys, "clips.row.ID-first").frame().minY());
    // The recent heading has to fall between the last pinned row and the first recent one, so it
    // is compared with both neighbours.
    EXPECT_GT(recentTop, node(*withKeys, "clips.row.ID-second").frame().minY());
    EXPECT_LT(recentTop, node(*withKeys, "clips.row.ID-later").frame().minY());
    EXPECT_NE(withKeys->find("clips.number.ID-second"), nullptr);
    EXPECT_EQ(withKeys->find("clips.number.ID-later"), nullptr);
    EXPECT_NE(withKeys->find("clips.plainPaste.key"), nullptr) << "the popup offers 0";
    EXPECT_NE(withKeys->find("clips.history"), nullptr);
    auto without = showFlyout(FlyoutKind::clips, false);
    EXPECT_EQ(without->find("clips.number.ID-first"), nullptr);
    EXPECT_EQ(without->find("clips.plainPaste.key"), nullptr);
    EXPECT_EQ(without->find("clips.history"), nullptr);
}

TEST_F(FlyoutViewTest, HoverShowsThePinNarrowingTheRowAndSelectsOnlyWithShortcuts) {
    clips({"a", "b"});
    for (bool keys : {false, true}) {
        // Cleared in each pass, so a selection made by hovering can't leak into the next one.
        state->clipboardSelectionID.set(std::nullopt);
        auto host = showFlyout(FlyoutKind::clips, keys);
        const double wide = node(*host, "clips.row.ID-b").frame().size.width;
        EXPECT_EQ(host->find("clips.pin.ID-b"), nullptr);
        hover(*host, "clips.row.ID-b");
        ASSERT_NE(host->find("clips.pin.ID-b"), nullptr) << host->dump();
        // The pin takes 25 points from the row's own width, and it appears with or without
        // shortcuts.
        EXPECT_EQ(node(*host, "clips.row.ID-b").frame().size.width, wide - 25);
        EXPECT_EQ(state->clipboardSelectionID.get(), keys ? std::optional<std::string>("ID-b") : std::nullopt);
        EXPECT_EQ(ui::dumpLine(node(*host, "clips.row.ID-b")).find(" isSelected") != std::string::npos, keys);
        // This point lies outside the window, whose origin is at 100, 100, so the pointer leaves
        // the row.
        moveMouse({20, 20});
        EXPECT_EQ(host->find("clips.pin.ID-b"), nullptr) << "leaving hides the pin";
        host->window().orderOut();
    }
}

TEST_F(FlyoutViewTest, TenPinsDisableThePinAndTheMenuTellsTheLimit) {
    std::vector<ClipboardItem> items;
    for (int i = 0; i < 10; ++i) {
        // Ten pinned clips reach the limit exactly; the loose one added below is the one that can
        // no longer be pinned.
        items.push_back({"ID-p" + std::to_string(i), "pinned " + std::to_string(i), {}, true});
    }
    items.push_back({"ID-loose", "loose", {}, false});
    clipboard.replaceItems(items);
    state->clips.set(clipboard.menuItems());
    auto host = showFlyout(FlyoutKind::clips);
    // No hover is needed here: a pinned row shows its pin all the time, while a loose row shows it
    // under the pointer.
    EXPECT_FALSE(disabled(*host, "clips.pin.ID-p0")) << "unpinning stays possible";
    hover(*host, "clips.row.ID-loose");
    EXPECT_TRUE(disabled(*host, "clips.pin.ID-loose"));
    std::vector<std::string> titles;
    // Set up before the right click that opens the menu. It copies the titles while the menu is
    // open and then dismisses it, so the test can go on.
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) {
        titles = menu.titles();
        menu.dismiss();
    });
    desktop.inputEvents().click(centerOf(*host, "clips.row.ID-loose"), platform::MouseButton::right);
    clock.runUntilIdle();
    EXPECT_THAT(titles, ::testing::ElementsAre("Закрепить", "Можно закрепить до 10 фрагментов"));
    EXPECT_TRUE(pasted.empty()) << "a right click pastes nothing";
    click(*host, "clips.row.ID-loose");
    EXPECT_THAT(pasted, ::testing::ElementsAre("loose"));
    // Indices 0 to 9 hold the pinned clips, so index 10 is the first recent one.
    EXPECT_EQ(clipboard.menuItems().at(10).id, "ID-loose") << "moved to the front of the recent clips";
}

TEST_F(FlyoutViewTest, AChosenClipBelowTheListScrollsIntoViewButAHistoryListStays) {
    std::vector<ClipboardItem> items;
    for (int i = 0; i < 40; ++i) {
        items.push_back({"ID-" + std::to_string(i), "entry " + std::to_string(i), {}, false});
    }
    clipboard.replaceItems(items);
    state->clips.set(clipboard.menuItems());
    // Forty rows are far taller than the 460-point list, so both kinds have somewhere to scroll
    // and an unmoved history list means something.
    state->history.set(std::vector<std::string>(40, "said"));
    const auto listOffset = [](ui::HostingWindow& host) {
        // The scroll offset is printed on the list's first child, not on the node that carries the
        // identifier.
        return ui::dumpLine(*host.find("flyout.list")->children().front());
    };
    for (FlyoutKind kind : {FlyoutKind::history, FlyoutKind::clips}) {
        auto host = showFlyout(kind);
        // The space after the zero matters: without it "offset=0.5" would match too.
        ASSERT_THAT(listOffset(*host), HasSubstr("offset=0 ")) << host->dump();
        // Chosen through the state with no pointer involved, so the scrolling can only follow from
        // the selection.
        state->clipboardSelectionID.set("ID-39");
        clock.runUntilIdle();
        if (kind == FlyoutKind::clips) {
            const auto row = node(*host, "clips.row.ID-39").frame();
            const auto list = node(*host, "flyout.list").frame();
            EXPECT_THAT(listOffset(*host), Not(HasSubstr("offset=0 ")));
            EXPECT_GE(row.minY(), list.minY());
            // Half a point of slack lets the last row end at the list's edge despite rounding.
            EXPECT_LE(row.maxY(), list.maxY() + 0.5) << host->dump();
        } else {
            EXPECT_THAT(listOffset(*host), HasSubstr("offset=0 ")) << "the history list never follows clips";
        }
        state->clipboardSelectionID.set(std::nullopt);
        host->window().orderOut();
    }
}

TEST_F(FlyoutViewTest, PlainPasteIsUnavailableWithoutPlainText) {
    auto& board = desktop.pasteboard();
    struct Case {
        const char* what;
        std::function<void()> fill;
        bool available;
    };
    const std::vector<Case> cases{
        {"text", [&] { board.setString("hello"); }, true},
        {"an image", [&] { board.setString("png", "public.png"); }, false},
        {"a concealed item",
         [&] {
             // Text is present here, but the concealed marker beside it must make the button treat
             // the pasteboard as having none to offer.
             board.setString("secret");
             board.setString("", platform::Pasteboard::concealedType);
         },
         false},
        {"nothing", [] {}, false},
    };
    for (const Case& c : cases) {
        // Clearing first keeps one case's types out of the next; the "nothing" case consists of
        // this call alone.
        board.clearContents();
        c.fill();
        // Shown after the pasteboard is filled, so each view starts from its own case's content.
        auto host = showFlyout(FlyoutKind::clips);
        EXPECT_EQ(disabled(*host, "clips.plainPaste"), !c.available) << c.what;
        EXPECT_THAT(ui::dumpLine(node(*host, "clips.plainPaste")),
                    HasSubstr(c.available
                                  ? "hint=\"Paste the current clipboard text without fonts, colors or "
                                    "other formatting.\""
                                  : "hint=\"В буфере нет доступного текста\""))
            << c.what;
        host->window().orderOut();
    }
}

TEST_F(FlyoutViewTest, ThePlainPasteHintWaitsForTheRestingPointerAndLeavesAtOnce) {
    desktop.pasteboard().clearContents();
    auto host = showFlyout(FlyoutKind::clips);
    hover(*host, "clips.plainPaste");
    // The hint needs 0.4 s of rest. Leaving at 0.3 s must cancel the wait, because the next 0.5 s
    // run well past the moment it would have appeared.
    clock.advance(0.3);
    moveMouse({20, 20});
    clock.advance(0.5);
    EXPECT_EQ(host->find("clips.plainPaste.hint"), nullptr) << "a passing pointer shows nothing";
    hover(*host, "clips.plainPaste");
    clock.advance(0.39);
    EXPECT_EQ(host->find("clips.plainPaste.hint"), nullptr);
    // 0.39 + 0.02 = 0.41 s, just over the limit.
    clock.advance(0.02);
    ASSERT_NE(host->find("clips.plainPaste.hint"), nullptr);
    EXPECT_NE(host->findText("В буфере нет доступного текста"), nullptr);
    moveMouse({20, 20});
    // The clock is not advanced between the move and this check, so hiding has no delay.
    EXPECT_EQ(host->find("clips.plainPaste.hint"), nullptr);
}

TEST_F(FlyoutViewTest, PlainPasteRunsAndANarrowFlyoutPutsItOnASecondLine) {
    desktop.pasteboard().setString("hello");
    auto wide = showFlyout(FlyoutKind::clips, true, 440);
    click(*wide, "clips.plainPaste");
    EXPECT_EQ(plainPastes, 1);
    const auto titleOf = [&](ui::HostingWindow& host) { return node(host, "flyout.title").frame(); };
    // A button top above the title's bottom means they share a line; in the narrow flyout the
    // button must start at or below that edge.
    EXPECT_LT(node(*wide, "clips.plainPaste").frame().minY(), titleOf(*wide).maxY());
    wide->window().orderOut();
    auto narrow = showFlyout(FlyoutKind::clips, true);
    EXPECT_GE(node(*narrow, "clips.plainPaste").frame().minY(), titleOf(*narrow).maxY()) << narrow->dump();
}

TEST_F(FlyoutViewTest, ThePlainPasteCapsuleInsetsItsTextAndKeyAndIsAtLeast28High) {
    desktop.pasteboard().setString("hello");
    auto host = showFlyout(FlyoutKind::clips, true, 440);
    ui::Node& capsule = node(*host, "clips.plainPaste");
    // The label has no identifier of its own, so it is found by its dump line, and inside the
    // capsule alone so that equal text elsewhere can't match.
    const std::vector<ui::Node*> texts = ui::findAll(
        capsule, [](const ui::Node& n) { return ui::dumpLine(n).starts_with("text \"Plain paste\""); });
    ASSERT_EQ(texts.size(), 1u) << ui::dumpTree(capsule);
    const ui::Rect button = capsule.frame();
    const ui::Rect text = texts[0]->frame();
    const ui::Rect key = node(*host, "clips.plainPaste.key").frame();
    EXPECT_EQ(button.size.height, 28) << "taller than its text and insets";
    // Across, the capsule is 9 points, the text, 5 points, the key and 9 points again.
    EXPECT_DOUBLE_EQ(text.minX() - button.minX(), 9);
    EXPECT_DOUBLE_EQ(key.minX() - text.maxX(), 5);
    EXPECT_DOUBLE_EQ(button.maxX() - key.maxX(), 9);
    // Centred, with the same 4 points above and below.
    EXPECT_DOUBLE_EQ(text.minY() - button.minY(), button.maxY() - text.maxY());
    EXPECT_THAT(ui::dumpTree(capsule), HasSubstr("width=0.5")) << "its outline";
}

TEST_F(FlyoutViewTest, PlainPasteClosesTheOpenQuickPanelBeforeItPastes) {
    desktop.pasteboard().setString("hello");
    QuickPanelController panel;
    panel.statusItemClick(*desktop.screens().mainScreen(), {{1200, 950}, {30, 24}});
    clock.runUntilIdle();
    ASSERT_TRUE(panel.isOpen());
    // Passing the controller is what lets the view close the panel. Other tests leave it null, and
    // plain paste still runs there.
    auto host = showFlyout(FlyoutKind::clips, false, std::nullopt, &panel);
    click(*host, "clips.plainPaste");
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(plainPastes, 1);
}

TEST_F(FlyoutViewTest, TheFeedbackCloseButtonKeepsItsPlaceWhileHidden) {
    auto host = showFlyout(FlyoutKind::feedback);
    // The button is in the tree even while hidden, so its space is reserved and pinning the
    // feedback must not shift it.
    const auto hidden = node(*host, "quick-feedback-close").frame();
    EXPECT_THAT(ui::dumpLine(node(*host, "quick-feedback-close")), HasSubstr("ax-hidden"));
    EXPECT_NE(host->findText("Send feedback"), nullptr);
    state->feedbackPinned.set(true);
    clock.runUntilIdle();
    EXPECT_EQ(node(*host, "quick-feedback-close").frame(), hidden);
    EXPECT_THAT(ui::dumpLine(node(*host, "quick-feedback-close")), Not(HasSubstr("ax-hidden")));
}

TEST_F(FlyoutViewTest, LeavingTheShownFlyoutSchedulesItsCloseAndAnotherKindsChangesNothing) {
    state->openFlyout(FlyoutKind::history);
    auto other = showFlyout(FlyoutKind::clips);
    hover(*other, "flyout.sheet");
    moveMouse({20, 20});
    EXPECT_FALSE(state->flyoutClosePending()) << "not the shown flyout";
    // Both flyouts use the same screen rectangle, so the first is removed before the pointer
    // enters the second.
    other->window().orderOut();
    auto shown = showFlyout(FlyoutKind::history);
    // The pointer has to enter the sheet first, since it is leaving that schedules the close.
    hover(*shown, "flyout.sheet");
    EXPECT_FALSE(state->flyoutClosePending());
    moveMouse({20, 20});
    EXPECT_TRUE(state->flyoutClosePending());
    hover(*shown, "flyout.sheet");
    EXPECT_FALSE(state->flyoutClosePending()) << "coming back cancels the close";
}

} // namespace
} // namespace marlet
