/*
 * Checks the two compact styles of the quick panel, the strip and the wings, mostly by their
 * measured widths, heights and dumped attributes. The strip is tested inside the real panel,
 * opened through the card fixture and then cut down to one section, so each test turns on just
 * what it needs. The wings are hosted alone without a controller, which lets a test pick the band
 * height. In both, changes reach the views through the panel state and are visible once the clock
 * has run until idle.
 */
#include "quick/QuickPanelCompactStyles.hpp"

#include "platform/ui/Dump.hpp"
#include "quick/tests/QuickPanelCardFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using CompactKind = QuickPanelState::FlyoutKind;
using ::testing::HasSubstr;
using ::testing::Not;
namespace ui = platform::ui;

// The strip in the real panel, with only the history section unless a test turns more on.
class QuickPanelStripTest : public testing::QuickPanelCardTest {
protected:
    // The base constructor has already stored the full style; this runs after it and so decides
    // what open() shows.
    QuickPanelStripTest() { QuickMenuStyles::store(QuickMenuStyle::strip); }
    // Opens first and switches the sections off afterwards, then settles so that tests measure the
    // reduced strip. Tests that want more turn it on again and settle once more.
    void openStrip() {
        open();
        auto& st = state();
        st.cloudRepliesOn.set(false);
        st.clipboardOn.set(false);
        st.meetingsOn.set(false);
        st.meetings.set(0);
        st.awakeMenuButton.set(false);
        st.feedbackOn.set(false);
        settle();
    }
    std::string line(std::string_view id) { return platform::ui::dumpLine(node(panel(), id)); }
    double width(std::string_view id) { return frameOf(id).size.width; }
};

TEST_F(QuickPanelStripTest, OneSectionAt380GivesTheInsertTileAllTheRoomLeft) {
    openStrip();
    state().lastDictation.set(std::string(60, 'a'));
    settle();
    // The history tile keeps 46 and the insert tile takes the other 253 of the 299 points the two
    // share.
    EXPECT_EQ(width("quick-panel-strip-section.history"), 46) << panel().dump();
    EXPECT_EQ(width("quick-panel-strip-insert-last"), 253);
    EXPECT_NE(panel().findText(std::string(60, 'a')), nullptr) << "60 characters are shown whole";
    // One character over the limit: 61 become 57 and an ellipsis, as in the card's preview lines.
    state().lastDictation.set(std::string(61, 'b'));
    settle();
    EXPECT_NE(panel().findText(std::string(57, 'b') + "…"), nullptr);
    // The stored rest takes the place of the whole dictation on the tile. Its outer spaces are
    // dropped, the line break becomes a space, and an ellipsis in front marks it as a
    // continuation.
    state().lastDictationRest.set("  the tail\nend  ");
    settle();
    EXPECT_NE(panel().findText("…the tail end"), nullptr) << "what did not reach its field";
    // Without the rest the tile is back to the last dictation, which the click below is about.
    state().lastDictationRest.set(std::nullopt);
    settle();
    // The stored history holds nothing to paste: the click reaches the paste, which turns the tile off.
    click(panel(), "quick-panel-strip-insert-last");
    // The star reads the state's value, an optional, which the failed paste has emptied. The panel
    // stays open because nothing was pasted.
    EXPECT_EQ(*state().lastDictation, std::nullopt);
    EXPECT_TRUE(controller.isOpen());
}

TEST_F(QuickPanelStripTest, WithoutALastDictationTheInsertTileIsFaintAndInert) {
    openStrip();
    state().lastDictation.set(std::nullopt);
    settle();
    EXPECT_THAT(line("quick-panel-strip-insert-last"), HasSubstr("opacity=0.45"));
    EXPECT_NE(panel().findText("Нет надиктовки для вставки"), nullptr);
    click(panel(), "quick-panel-strip-insert-last");
    EXPECT_TRUE(controller.isOpen());
    // An empty list shows that the click called neither the paste service nor any other recorded
    // one; on failure the steps are printed.
    EXPECT_TRUE(steps.empty()) << ::testing::PrintToString(steps);
}

TEST_F(QuickPanelStripTest, ANarrowCardSharesEquallyAndShowsOnlyTheGlyph) {
    openStrip();
    // Everything openStrip() switched off, apart from the meeting count, comes back, which leaves
    // the tiles too little room for text.
    auto& st = state();
    st.cloudRepliesOn.set(true);
    st.clipboardOn.set(true);
    st.meetingsOn.set(true);
    st.awakeMenuButton.set(true);
    st.feedbackOn.set(true);
    st.lastDictation.set("hello");
    settle();
    // 380 − 16 − 9 − 4·28 − 3·5 = 228 for six units.
    for (const char* id : {"quick-panel-strip-section.history", "quick-panel-strip-insert-last",
                           "quick-panel-strip-section.clips", "quick-panel-strip-record"}) {
        // 228 / 6 = 38. The insert tile gets one share like the others, where with a single
        // section it took all the room left.
        EXPECT_EQ(width(id), 38) << id;
    }
    // A last dictation is set, so the text is missing for want of room and not of content.
    EXPECT_EQ(panel().find("quick-panel-strip-insert-last.text"), nullptr);
    EXPECT_NE(panel().find("quick-panel-strip-feedback"), nullptr);
    EXPECT_NE(panel().find("quick-panel-strip-keep-awake"), nullptr);
}

TEST_F(QuickPanelStripTest, CountsLabelsAndOnlyTheOpenKindSelected) {
    openStrip();
    auto& st = state();
    st.clipboardOn.set(true);
    st.history.set({"one", "two"});
    // An empty list drops the count badge, but the label still says 0, so the number is not lost
    // to accessibility.
    st.clips.set({});
    settle();
    EXPECT_NE(panel().find("quick-panel-strip-count.history"), nullptr);
    EXPECT_EQ(panel().find("quick-panel-strip-count.clips"), nullptr) << "no count for 0";
    EXPECT_THAT(line("quick-panel-strip-section.clips"), HasSubstr("Буфер обмена, 0"));
    EXPECT_THAT(line("quick-panel-strip-section.history"), HasSubstr("Надиктовки, 2"));
    st.openFlyout(CompactKind::clips);
    settle();
    // The selection must move with the open flyout: clips has the mark and history, the strip's
    // other section, must not.
    EXPECT_THAT(line("quick-panel-strip-section.clips"), HasSubstr(" isSelected"));
    EXPECT_THAT(line("quick-panel-strip-section.history"), Not(HasSubstr(" isSelected")));
    EXPECT_TRUE(state().tileFrames().contains(CompactKind::clips));
    EXPECT_TRUE(state().tileFrames().contains(CompactKind::power));
    // The condition also holds when history has no frame. If it has one, its width must not be the
    // insert tile's, as that would place the history flyout at the wrong tile. The && keeps at()
    // from being called for a missing key.
    EXPECT_FALSE(state().tileFrames().contains(CompactKind::history) &&
                 state().tileFrames().at(CompactKind::history).size.width == width("quick-panel-strip-insert-last"))
        << "the insert tile is only an aim trigger";
}

TEST_F(QuickPanelStripTest, TilesAre44HighIconControls28WideAndFeedbackClosesThePanel) {
    openStrip();
    auto& st = state();
    st.meetingsOn.set(true);
    st.feedbackOn.set(true);
    settle();
    for (const char* id : {"quick-panel-strip-section.history", "quick-panel-strip-insert-last",
                           "quick-panel-strip-record", "quick-panel-strip-power"}) {
        EXPECT_EQ(frameOf(id).size.height, 44) << id;
    }
    EXPECT_EQ(frameOf("quick-panel-strip-power").size.width, 28);
    // A click on power opens its flyout, whereas a click on feedback acts and closes the panel;
    // feedback's flyout is reached through the accessibility action.
    click(panel(), "quick-panel-strip-power");
    EXPECT_EQ(state().flyout().get(), CompactKind::power);
    EXPECT_TRUE(panel().performAccessibilityAction("quick-panel-strip-feedback", "Показать подробности"));
    EXPECT_EQ(state().flyout().get(), CompactKind::feedback) << "the details action opens the control's flyout";
    click(panel(), "quick-panel-strip-feedback");
    EXPECT_FALSE(controller.isOpen());
    EXPECT_FALSE(logLinesStarting("panel: closed (feedback opened)").empty());
}

// The band alone, at a band height the test chooses.
class QuickPanelWingsTest : public marlet::testing::AppUiTest {
protected:
    // The view is framed at 180 of notch and 194 on either side, 568 in all, exactly the window's
    // width. The menu is read from the state at this call, so section switches are set before it.
    std::shared_ptr<platform::ui::HostingWindow> showWings(double bandH) {
        QuickPanelWings wings{state, nullptr, QuickPanelScreenLayout::standard(),
                              QuickCompactMenu::read(*state, QuickPanelScreenLayout::standard()), bandH, 180};
        return show(platform::ui::View(wings).frame(180 + 2 * 194, bandH), {{100, 100}, {568, 60}});
    }
    // Must stay above the state: members are initialised in the order they are declared, and the
    // state is built from this one.
    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
};

TEST_F(QuickPanelWingsTest, OneSectionHugsTheNotchAndLowBandsKeepTheWidth) {
    state->cloudRepliesOn.set(false);
    state->clipboardOn.set(false);
    state->meetingsOn.set(false);
    auto host = showWings(32);
    const auto wing = node(*host, "quick-panel-wing-left").frame();
    const auto button = node(*host, "quick-panel-wing-section.history").frame();
    EXPECT_EQ(host->find("quick-panel-wing-section.clips"), nullptr);
    // The left wing's last button ends 6 points short of the wing's inner end, and its height is
    // the band's less 6: 32 - 6 = 26.
    EXPECT_EQ(button.maxX(), wing.maxX() - 6);
    EXPECT_EQ(button.size.height, 26);
    // With a band of 6 the same subtraction leaves 0. The height stops there and the width stays
    // at 34.
    auto low = showWings(6);
    EXPECT_EQ(node(*low, "quick-panel-wing-section.history").frame().size.height, 0);
    EXPECT_EQ(node(*low, "quick-panel-wing-section.history").frame().size.width, 34);
}

TEST_F(QuickPanelWingsTest, TheOpenSectionAndKeepAwakeOnAreLit) {
    state->meetingsOn.set(true);
    state->awakeMenuButton.set(true);
    // Keep awake starts off so that its unlit look can be dumped before the switch below.
    state->awakeOn.set(false);
    state->openFlyout(QuickPanelState::FlyoutKind::meetings);
    auto host = showWings(32);
    const std::string meetings = ui::dumpTree(node(*host, "quick-panel-wing-section.meetings"));
    const std::string history = ui::dumpTree(node(*host, "quick-panel-wing-section.history"));
    EXPECT_THAT(history, HasSubstr("#CBD4D7")) << "silver";
    EXPECT_THAT(meetings, Not(HasSubstr("#CBD4D7"))) << meetings;
    const std::string awakeOff = ui::dumpTree(node(*host, "quick-panel-wing-keep-awake"));
    // The value changes under a view already shown, so the clock must run before the dump holds
    // the new colour.
    state->awakeOn.set(true);
    clock.runUntilIdle();
    const std::string awakeOn = ui::dumpTree(node(*host, "quick-panel-wing-keep-awake"));
    EXPECT_THAT(awakeOff, HasSubstr("#CBD4D7"));
    EXPECT_THAT(awakeOn, Not(HasSubstr("#CBD4D7"))) << "accent while on";
    EXPECT_THAT(ui::dumpLine(node(*host, "quick-panel-wing-section.meetings")), HasSubstr(" isSelected"));
    EXPECT_THAT(ui::dumpLine(node(*host, "quick-panel-wing-section.history")), Not(HasSubstr(" isSelected")));
    EXPECT_TRUE(host->performAccessibilityAction("quick-panel-wing-settings", "Показать подробности"));
    // The details action replaces the meetings flyout opened earlier, as the state holds one open
    // kind at a time.
    EXPECT_EQ(state->flyout().get(), QuickPanelState::FlyoutKind::quickSettings);
    // No last dictation was set in this state, so the insert button is faint and disabled while
    // its neighbours stay enabled.
    EXPECT_THAT(ui::dumpTree(node(*host, "quick-panel-wing-insert-last")), HasSubstr("opacity=0.45"));
    EXPECT_THAT(ui::dumpTree(node(*host, "quick-panel-wing-insert-last")), HasSubstr("disabled"));
    for (const char* id : {"quick-panel-wing-record", "quick-panel-wing-settings"}) {
        EXPECT_THAT(ui::dumpTree(node(*host, id)), Not(HasSubstr("disabled"))) << id;
        EXPECT_THAT(ui::dumpLine(node(*host, id)), HasSubstr("opacity=1")) << id;
    }
    // The right wing mirrors the left: its first button starts 6 points in from the wing's edge.
    EXPECT_EQ(node(*host, "quick-panel-wing-insert-last").frame().minX(),
              node(*host, "quick-panel-wing-right").frame().minX() + 6);
}

} // namespace
} // namespace marlet
